#include "qv_core/plugin/QvPluginInstance.h"

namespace juce
{

QvPluginInstance::QvPluginInstance (const BusesProperties& layout, std::unique_ptr<QvParamsManager> store)
    : AudioProcessor (layout)
    , paramsManager (std::move (store))
{
    jassert (paramsManager != nullptr);
    paramsManager->setAudioProcessor (this);

    Array<QvDawParameter*> dawParameters;

    for (int i = 0; i < paramsManager->getNumAutomatableParams(); ++i)
    {
        auto* p = paramsManager->getAutomatableParameter (i)->hostParameter;

        // The processor owns the parameters it hosts; the store may have kept
        // them until now, or their owner may already be someone else.
        if (auto owned = paramsManager->releaseOwnedHostParameter (i))
            addParameter (owned.release());
        else
            addParameter (p);

        if (auto* daw = dynamic_cast<QvDawParameter*> (p))
            dawParameters.add (daw);
    }

    hostWriteCollector = std::make_unique<QvHostParameterCollector> (std::move (dawParameters));
}

QvPluginInstance::~QvPluginInstance()
{
    // The store goes before the framework destroys the host parameters it
    // points to, and ends every gesture still open first: a host parameter is
    // never destroyed inside a gesture.
    hostWriteCollector.reset();
    paramsManager->endOpenGestures();
    paramsManager.reset();
}

} // namespace juce
