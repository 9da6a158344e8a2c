#include "qv_core/params/QvDawParameter.h"
#include <utility>

namespace juce
{

QvDawParameter::QvDawParameter (QvParamsManager& s, int newId, const String& newName,
                                NormalisableRange<double> newRange, float defaultValue, const String& newLabel)
    : store (s)
    , id (newId)
    , range (std::move (newRange))
    , name (newName)
    , label (newLabel)
{
    defaultNormalisedValue = realToNormalised (range.snapToLegalValue ((double) defaultValue));
    normalisedValue.store (defaultNormalisedValue);
}

float QvDawParameter::realToNormalised (double realValue) const
{
    const auto proportion = range.convertTo0to1 (realValue);

    // A NaN proportion (from a NaN value) must never reach the host.
    if (! std::isfinite (proportion))
        return 0.0f;

    return (float) jlimit (0.0, 1.0, proportion);
}

float QvDawParameter::snapToLegalValue (float realValue) const
{
    return (float) range.snapToLegalValue ((double) realValue);
}

float QvDawParameter::getValueInRealUnits() const
{
    return (float) range.convertFrom0to1 ((double) normalisedValue.load());
}

//==============================================================================
void QvDawParameter::setValue (float newValue)
{
    // Hosts are outside input: a value that is not a number never replaces
    // the one the host reads back.
    if (! std::isfinite (newValue))
        return;

    const auto snapped = snapNormalised (newValue);

    // The host keeps the value it wrote until it hears the snapped one; a
    // store change that lands meanwhile tells it anyway.
    if (snapped != newValue)
        hostNeedsSnappedValue.store (true, std::memory_order_release);

    // Counted after the value is in place: whoever sees the count sees the value.
    if (normalisedValue.exchange (snapped) != snapped)
        hostWritesMade.fetch_add (1, std::memory_order_acq_rel);
}

float QvDawParameter::snapNormalised (float normalised) const
{
    const auto proportion = std::isnan (normalised) ? 0.0 : jlimit (0.0, 1.0, (double) normalised);
    return realToNormalised (range.snapToLegalValue (range.convertFrom0to1 (proportion)));
}

bool QvDawParameter::forwardPendingHostWrite()
{
    const auto tellHost = hostNeedsSnappedValue.exchange (false, std::memory_order_acq_rel);
    const auto made = hostWritesMade.load (std::memory_order_acquire);
    const auto forward = made != hostWritesTaken.load (std::memory_order_relaxed);

    if (forward)
    {
        // Taken before the store sees them, so that whatever the store
        // publishes from now on accounts for them. The value is at least as
        // new as the writes counted; a write made meanwhile stays pending
        // and is forwarded next time.
        hostWritesTaken.store (made, std::memory_order_release);
        const auto real = (float) range.convertFrom0to1 ((double) normalisedValue.load());
        store.setParamValue (this, id, real);
    }

    // Read after the store had its say: a write it dropped (during a restore)
    // has been put back to the store's value by then.
    if (tellHost)
        setValueNotifyingHost (normalisedValue.load());

    return forward || tellHost;
}

bool QvDawParameter::discardPendingHostWrite()
{
    const auto owedSnappedValue = hostNeedsSnappedValue.exchange (false, std::memory_order_acq_rel);
    const auto made = hostWritesMade.load (std::memory_order_acquire);
    const auto dropped = hostWritesTaken.exchange (made, std::memory_order_acq_rel) != made;
    return dropped || owedSnappedValue;
}

void QvDawParameter::announceStoreValue (float realValue)
{
    paramValueChanged (id, realValue);
}

void QvDawParameter::paramValueChanged (int, float value)
{
    const auto snapped = range.snapToLegalValue ((double) value);
    const auto normalised = realToNormalised (snapped);

    // Store first, then notify: setValueNotifyingHost calls setValue, which then
    // finds the value unchanged and does not send it back to the store.
    normalisedValue.store (normalised);
    setValueNotifyingHost (normalised);
}

void QvDawParameter::paramGestureChanged (int, bool starting)
{
    // The store announces only the outermost begin and end, so one flag
    // pairs them: an end is shown exactly when its begin was.
    if (starting)
    {
        if (hostGestureShown || store.areHostGesturesHeld())
            return;

        hostGestureShown = true;
        beginChangeGesture();
    }
    else if (std::exchange (hostGestureShown, false))
    {
        endChangeGesture();
    }
}

//==============================================================================
String QvDawParameter::getName (int) const
{
    return name;
}

String QvDawParameter::getText (float normalised, int) const
{
    // Hosts may ask for the text of any float, NaN and infinities included.
    const auto safe = snapNormalised (normalised);

    if (valueToTextFunction)
        return valueToTextFunction (safe);

    return String (range.convertFrom0to1 ((double) safe), decimalPlaces);
}

float QvDawParameter::getValueForText (const String& text) const
{
    if (double value = 0.0; textToValueFunction && textToValueFunction (text, value))
        return realToNormalised (value);

    auto t = text.trimStart();

    if (label.isNotEmpty() && t.endsWith (label))
        t = t.dropLastCharacters (label.length());

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    t = t.initialSectionContainingOnly ("0123456789.,-").replaceCharacter (',', '.');

    // A long run of digits reads as infinity: it clamps to the range's end.
    const auto value = t.getDoubleValue();
    return realToNormalised (std::isnan (value) ? 0.0 : jlimit (range.start, range.end, value));
}

//==============================================================================
QvDawParameterChoice::QvDawParameterChoice (QvParamsManager& s, int newId, const String& newName,
                                            const StringArray& newChoices, int defaultIndex, const String& newLabel)
    : QvDawParameter (s, newId, newName,
                      NormalisableRange<double> (0.0, (double) jmax (1, newChoices.size()) - 1.0, 1.0),
                      (float) defaultIndex, newLabel)
    , choices (newChoices)
{
}

String QvDawParameterChoice::getText (float normalised, int) const
{
    // Snapped through the normalised form first, so that NaN and infinities
    // become a choice before anything is converted to an int.
    const auto i = roundToInt (range.convertFrom0to1 ((double) snapNormalised (normalised)));
    return isPositiveAndBelow (i, choices.size()) ? choices[i] : String();
}

float QvDawParameterChoice::getValueForText (const String& text) const
{
    // An unknown text (-1) reads as the first choice.
    return realToNormalised (jlimit (range.start, range.end, (double) choices.indexOf (text)));
}

//==============================================================================
QvDawParameterBool::QvDawParameterBool (QvParamsManager& s, int newId, const String& newName, bool defaultOn, const String& newLabel)
    : QvDawParameterChoice (s, newId, newName, StringArray { "OFF", "ON" }, defaultOn ? 1 : 0, newLabel)
{
}

//==============================================================================
QvHostParameterCollector::QvHostParameterCollector (Array<QvDawParameter*> p)
    : parameters (std::move (p))
{
    startPolling();
}

QvHostParameterCollector::~QvHostParameterCollector()
{
    stopPolling();
}

int QvHostParameterCollector::collectPending()
{
    int forwarded = 0;

    for (auto* p : parameters)
        if (p->forwardPendingHostWrite())
            ++forwarded;

    return forwarded;
}

} // namespace juce
