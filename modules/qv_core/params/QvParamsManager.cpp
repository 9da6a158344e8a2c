/*
 * Keeps automatable and non-automatable records in two owned arrays addressed by dense index. Each
 * write stores the value, then walks the record's listener list in order, and gestures are counted
 * per record so that only the outermost begin and end reach listeners. Listeners are counted per
 * index: adding one raises its count and returns a Registration, and the listener leaves the list
 * once its last handle has gone. Handles reach the store through a weak reference that the
 * destructor clears.
 */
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
    // Only a QvDawParameter knows its legal steps; any other host parameter gets the value back
    // unchanged.
    if (auto* daw = dynamic_cast<QvDawParameter*> (hostParameter))
        return daw->snapToLegalValue (v);

    return v;
}

//==============================================================================
namespace
{
    // listeners and handleCounts stay parallel: count i belongs to listener i. A listener already
    // present keeps its place in the calling order and gains a count, so one registered twice
    // holds 2 and needs two releases.
    template <typename Listener>
    void holdListener (Array<Listener*>& listeners, Array<int>& handleCounts, Listener* l)
    {
        if (const auto index = listeners.indexOf (l); index >= 0)
        {
            ++handleCounts.getReference (index);
            return;
        }

        listeners.add (l);
        handleCounts.add (1);
    }

    template <typename Listener>
    void releaseListener (Array<Listener*>& listeners, Array<int>& handleCounts, Listener* l)
    {
        const auto index = listeners.indexOf (l);

        // An unknown listener is ignored. Otherwise its count drops by one and it stays while any
        // handle remains: a count of 2 becomes 1 and nothing is removed.
        if (index < 0 || --handleCounts.getReference (index) > 0)
            return;

        // Both arrays lose the same index, so they stay parallel.
        listeners.remove (index);
        handleCounts.remove (index);
    }
} // namespace

QvParamsManager::Registration::Registration (QvParamsManager& s, AutomatableParamListener* l, int newId)
    : store (&s)
    , automatableListener (l)
    , id (newId)
{
}

QvParamsManager::Registration::Registration (QvParamsManager& s, NonAutomatableParamListener* l, int newId)
    : store (&s)
    , nonAutomatableListener (l)
    , id (newId)
{
}

QvParamsManager::Registration::~Registration()
{
    reset();
}

QvParamsManager::Registration::Registration (Registration&& other) noexcept
    : store (std::move (other.store))
    , automatableListener (std::exchange (other.automatableListener, nullptr))
    , nonAutomatableListener (std::exchange (other.nonAutomatableListener, nullptr))
    , id (std::exchange (other.id, -1))
{
    // The moved-from handle is left with no store and id -1, so its own reset releases nothing.
    other.store = nullptr;
}

QvParamsManager::Registration& QvParamsManager::Registration::operator= (Registration&& other) noexcept
{
    // Without this check, reset would release the very registration that is about to be taken
    // over.
    if (this != &other)
    {
        // This handle's old registration is released first, while it still names its own store and
        // id.
        reset();
        store = std::move (other.store);
        other.store = nullptr;
        automatableListener = std::exchange (other.automatableListener, nullptr);
        nonAutomatableListener = std::exchange (other.nonAutomatableListener, nullptr);
        id = std::exchange (other.id, -1);
    }

    return *this;
}

void QvParamsManager::Registration::reset()
{
    // A store that has gone took its listener lists with it: nothing to undo.
    if (auto* s = store.get())
    {
        // Each constructor sets only one of the two listener pointers; the other stays null and is
        // skipped.
        if (automatableListener != nullptr)
            s->releaseParamListener (automatableListener, id);

        if (nonAutomatableListener != nullptr)
            s->releaseNonAutomatableParamListener (nonAutomatableListener, id);
    }

    store = nullptr;
    automatableListener = nullptr;
    nonAutomatableListener = nullptr;
    id = -1;
}

QvParamsManager::Registrations& QvParamsManager::Registrations::operator= (Registrations&& other) noexcept
{
    if (this != &other)
    {
        // This list's own handles are released before the swap, which leaves `other` empty.
        clear();
        held.swap (other.held);
    }

    return *this;
}

void QvParamsManager::Registrations::add (Registration&& registration)
{
    held.push_back (std::move (registration));
}

void QvParamsManager::Registrations::clear()
{
    // Popping from the back releases the newest registration first; each pop runs that
    // Registration's destructor.
    while (! held.empty())
        held.pop_back();
}

//==============================================================================
QvParamsManager::QvParamsManager()
{
    // JUCE makes the weak-reference master on first use, without a lock: made
    // here, before any other thread can see the store, it is only read later.
    masterReference.getSharedPointer (this);
}

QvParamsManager::~QvParamsManager()
{
    // Registrations that outlive the store find it gone from here on.
    masterReference.clear();

    // The records, which keep raw pointers to the host parameters, go before the parameters the
    // store still owns.
    nonAutomatableParams.clear();
    automatableParams.clear();
    ownedHostParameters.clear();
}

//==============================================================================
void QvParamsManager::addHostParameter (AudioProcessorParameter* p)
{
    if (p == nullptr)
        return;

    // The new record's id is the array size before the add, so the third call gets id 2; ids match
    // indexes only when records are appended in order.
    auto* record = automatableParams.add (new AutomatableParameter (*this, automatableParams.size(), p));

    // A QvDawParameter's record starts from the parameter's real-unit value, and the parameter is
    // held as the record's first listener so that store changes reach the host through it.
    if (auto* daw = dynamic_cast<QvDawParameter*> (p))
    {
        record->value = daw->getValueInRealUnits();
        holdListener (record->listeners, record->handleCounts, static_cast<AutomatableParamListener*> (daw));
    }
}

void QvParamsManager::addHostParameter (std::unique_ptr<AudioProcessorParameter> p)
{
    if (p == nullptr)
        return;

    // The id is read before the add grows the array; read afterwards it would be one too high.
    const auto id = automatableParams.size();
    addHostParameter (p.get());
    ownedHostParameters[id] = std::move (p);
}

std::unique_ptr<AudioProcessorParameter> QvParamsManager::releaseOwnedHostParameter (int id)
{
    const auto it = ownedHostParameters.find (id);

    if (it == ownedHostParameters.end())
        return {};

    // The entry is erased, so a second release for the same id returns null.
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
    // The value is stored before any listener hears it, so getParamValue inside a callback already
    // returns the new value. Nothing is snapped here.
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

    // Only the step from depth 0 to 1 reaches listeners: nested begins take the depth from 0 to 1
    // to 2, and only the first is announced.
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
    // Each call lowers the depth by one, and only the step from 1 to 0 reaches listeners, so they
    // hear one end per open gesture.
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

        // Unlike automatable writes, the source is filtered out here by the store itself rather
        // than by the listener.
        if (listener != source)
            listener->nonAutomatableParamValueChanged (id, value);
    }
}

//==============================================================================
QvParamsManager::Registration QvParamsManager::addParamListener (AutomatableParamListener* l, int id, ListenerInitState s)
{
    if (l == nullptr || ! isValidAutomatableIndex (id))
        return {};

    auto& record = *automatableParams.getUnchecked (id);
    // The count is taken before the handle exists, so the handle's eventual release matches it.
    holdListener (record.listeners, record.handleCounts, l);
    Registration registration (*this, l, id);

    if (s == sendInitialValue)
        l->paramValueChanged (nullptr, id, record.value);

    return registration;
}

void QvParamsManager::releaseParamListener (AutomatableParamListener* l, int id)
{
    if (isValidAutomatableIndex (id))
    {
        auto& record = *automatableParams.getUnchecked (id);
        releaseListener (record.listeners, record.handleCounts, l);
    }
}

QvParamsManager::Registration QvParamsManager::addNonAutomatableParamListener (NonAutomatableParamListener* l, int id, ListenerInitState s)
{
    if (l == nullptr || ! isValidNonAutomatableIndex (id))
        return {};

    auto& record = *nonAutomatableParams.getUnchecked (id);
    holdListener (record.listeners, record.handleCounts, l);
    Registration registration (*this, l, id);

    if (s == sendInitialValue)
        l->nonAutomatableParamValueChanged (id, record.value);

    return registration;
}

void QvParamsManager::releaseNonAutomatableParamListener (NonAutomatableParamListener* l, int id)
{
    if (isValidNonAutomatableIndex (id))
    {
        auto& record = *nonAutomatableParams.getUnchecked (id);
        releaseListener (record.listeners, record.handleCounts, l);
    }
}

//==============================================================================
float QvParamsManager::getParamValue (int id) const
{
    // An unknown index reads 0, the same as a stored 0.
    return isValidAutomatableIndex (id) ? automatableParams.getUnchecked (id)->value : 0.0f;
}

var QvParamsManager::getNonAutomatableParamValue (int id) const
{
    // An unknown index reads as the int -1.
    return isValidNonAutomatableIndex (id) ? nonAutomatableParams.getUnchecked (id)->value : var (-1);
}

int QvParamsManager::getGestureDepth (int id) const
{
    return isValidAutomatableIndex (id) ? automatableParams.getUnchecked (id)->gestureDepth : 0;
}

} // namespace juce
