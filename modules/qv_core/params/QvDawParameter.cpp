#include "qv_core/params/QvDawParameter.h"

namespace juce
{

QvDawParameter::QvDawParameter (QvParamsManager& s, int newId, const String& newName,
                                NormalisableRange<double> newRange, float defaultValue, const String& newLabel)
    : store (s), id (newId), range (std::move (newRange)), name (newName), label (newLabel)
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

    newValue = jlimit (0.0f, 1.0f, newValue);

    if (normalisedValue.exchange (newValue) != newValue)
        hostWritePending.store (true, std::memory_order_release);
}

bool QvDawParameter::forwardPendingHostWrite()
{
    if (! hostWritePending.exchange (false, std::memory_order_acq_rel))
        return false;

    const auto normalised = normalisedValue.load();

    // Hosts are outside input: a non-finite value is dropped, others clamped.
    if (! std::isfinite (normalised))
        return false;

    const auto real = (float) range.convertFrom0to1 (jlimit (0.0, 1.0, (double) normalised));
    store.setParamValue (this, id, real);
    return true;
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
    if (starting)
        beginChangeGesture();
    else
        endChangeGesture();
}

//==============================================================================
String QvDawParameter::getName (int) const
{
    return name;
}

String QvDawParameter::getText (float normalised, int) const
{
    if (valueToTextFunction)
        return valueToTextFunction (normalised);

    const auto value = range.snapToLegalValue (range.convertFrom0to1 ((double) normalised));
    return String (value, decimalPlaces);
}

float QvDawParameter::getValueForText (const String& text) const
{
    auto t = text.trimStart();

    if (label.isNotEmpty() && t.endsWith (label))
        t = t.dropLastCharacters (label.length());

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    t = t.initialSectionContainingOnly ("0123456789.,-").replaceCharacter (',', '.');

    const auto value = t.getDoubleValue();
    return realToNormalised (value);
}

//==============================================================================
QvDawParameterChoice::QvDawParameterChoice (QvParamsManager& s, int newId, const String& newName,
                                            const StringArray& newChoices, int defaultIndex, const String& newLabel)
    : QvDawParameter (s, newId, newName,
                      NormalisableRange<double> (0.0, (double) jmax (1, newChoices.size()) - 1.0, 1.0),
                      (float) defaultIndex, newLabel),
      choices (newChoices)
{
}

String QvDawParameterChoice::getText (float normalised, int) const
{
    const auto i = (int) range.snapToLegalValue (range.convertFrom0to1 ((double) normalised));
    return isPositiveAndBelow (i, choices.size()) ? choices[i] : String();
}

float QvDawParameterChoice::getValueForText (const String& text) const
{
    return realToNormalised ((double) choices.indexOf (text));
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

int QvHostParameterCollector::collectPending()
{
    int forwarded = 0;

    for (auto* p : parameters)
        if (p->forwardPendingHostWrite())
            ++forwarded;

    return forwarded;
}

} // namespace juce
