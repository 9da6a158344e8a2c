#include "qv_core/params/QvParamsManager.h"
#include "qv_core/params/QvDawParameter.h"

namespace juce
{

QvParamsManager::AutomatableParameter::AutomatableParameter (QvParamsManager& owner, int newId, AudioProcessorParameter* p)
    : hostParameter (p)
    , manager (owner)
    , id (newId)
{
}

float QvParamsManager::AutomatableParameter::snapToLegalValue (float v) const
{
    if (auto* daw = dynamic_cast<QvDawParameter*> (hostParameter))
        return daw->snapToLegalValue (v);

    return v;
}

QvParamsManager::~QvParamsManager()
{
    nonAutomatableParams.clear();
    automatableParams.clear();
    ownedHostParameters.clear();
}

//==============================================================================
void QvParamsManager::addHostParameter (AudioProcessorParameter* p)
{
    if (p == nullptr)
        return;

    auto* record = automatableParams.add (new AutomatableParameter (*this, automatableParams.size(), p));

    if (auto* daw = dynamic_cast<QvDawParameter*> (p))
    {
        record->value = daw->getValueInRealUnits();
        record->listeners.add (daw);
    }
}

void QvParamsManager::addHostParameter (std::unique_ptr<AudioProcessorParameter> p)
{
    if (p == nullptr)
        return;

    const auto id = automatableParams.size();
    addHostParameter (p.get());
    ownedHostParameters[id] = std::move (p);
}

std::unique_ptr<AudioProcessorParameter> QvParamsManager::releaseOwnedHostParameter (int id)
{
    const auto it = ownedHostParameters.find (id);

    if (it == ownedHostParameters.end())
        return {};

    auto p = std::move (it->second);
    ownedHostParameters.erase (it);
    return p;
}

void QvParamsManager::addNonAutomatableParam (const var& initialValue)
{
    auto* record = nonAutomatableParams.add (new NonAutomatableParamData());
    record->value = initialValue;
}

//==============================================================================
void QvParamsManager::setParamValue (AutomatableParamListener* source, int id, float value)
{
    if (! isValidAutomatableIndex (id))
        return;

    auto& record = *automatableParams.getUnchecked (id);
    record.value = value;

    // The length is read again on every step: a listener added during the
    // notification is called in the same pass.
    for (int i = 0; i < record.listeners.size(); ++i)
        record.listeners.getUnchecked (i)->paramValueChanged (source, id, value);
}

void QvParamsManager::beginParamGesture (AutomatableParamListener* source, int id)
{
    if (! isValidAutomatableIndex (id))
        return;

    auto& record = *automatableParams.getUnchecked (id);

    if (record.gestureDepth++ != 0)
        return;

    for (int i = 0; i < record.listeners.size(); ++i)
        record.listeners.getUnchecked (i)->paramGestureChanged (source, id, true);
}

void QvParamsManager::endParamGesture (AutomatableParamListener* source, int id)
{
    if (! isValidAutomatableIndex (id))
        return;

    auto& record = *automatableParams.getUnchecked (id);

    // An end with no gesture open is ignored: counted, it would swallow the
    // next begin, and the host would never hear that gesture.
    if (record.gestureDepth <= 0 || --record.gestureDepth != 0)
        return;

    for (int i = 0; i < record.listeners.size(); ++i)
        record.listeners.getUnchecked (i)->paramGestureChanged (source, id, false);
}

void QvParamsManager::endOpenGestures()
{
    for (auto* record : automatableParams)
        while (record->gestureDepth > 0)
            endParamGesture (nullptr, record->id);
}

void QvParamsManager::setNonAutomatableParamValue (NonAutomatableParamListener* source, int id, var value)
{
    if (! isValidNonAutomatableIndex (id))
        return;

    auto& record = *nonAutomatableParams.getUnchecked (id);
    record.value = value;

    for (int i = 0; i < record.listeners.size(); ++i)
    {
        auto* listener = record.listeners.getUnchecked (i);

        if (listener != source)
            listener->nonAutomatableParamValueChanged (id, value);
    }
}

//==============================================================================
void QvParamsManager::addParamListener (AutomatableParamListener* l, int id, ListenerInitState s)
{
    if (l == nullptr || ! isValidAutomatableIndex (id))
        return;

    auto& record = *automatableParams.getUnchecked (id);
    record.listeners.addIfNotAlreadyThere (l);

    if (s == sendInitialValue)
        l->paramValueChanged (nullptr, id, record.value);
}

void QvParamsManager::removeParamListener (AutomatableParamListener* l, int id)
{
    if (isValidAutomatableIndex (id))
        automatableParams.getUnchecked (id)->listeners.removeAllInstancesOf (l);
}

void QvParamsManager::addNonAutomatableParamListener (NonAutomatableParamListener* l, int id, ListenerInitState s)
{
    if (l == nullptr || ! isValidNonAutomatableIndex (id))
        return;

    auto& record = *nonAutomatableParams.getUnchecked (id);
    record.listeners.addIfNotAlreadyThere (l);

    if (s == sendInitialValue)
        l->nonAutomatableParamValueChanged (id, record.value);
}

void QvParamsManager::removeNonAutomatableParamListener (NonAutomatableParamListener* l, int id)
{
    if (isValidNonAutomatableIndex (id))
        nonAutomatableParams.getUnchecked (id)->listeners.removeAllInstancesOf (l);
}

//==============================================================================
float QvParamsManager::getParamValue (int id) const
{
    return isValidAutomatableIndex (id) ? automatableParams.getUnchecked (id)->value : 0.0f;
}

var QvParamsManager::getNonAutomatableParamValue (int id) const
{
    return isValidNonAutomatableIndex (id) ? nonAutomatableParams.getUnchecked (id)->value : var (-1);
}

int QvParamsManager::getGestureDepth (int id) const
{
    return isValidAutomatableIndex (id) ? automatableParams.getUnchecked (id)->gestureDepth : 0;
}

} // namespace juce
