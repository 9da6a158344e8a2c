#include "qv_gui/animation/QvFrameClock.h"

namespace juce
{

namespace
{
    /** A VBlankAttachment that lets go of its component when the component is
        deleted: the framework's attachment would otherwise reach the deleted
        component when it is destroyed itself. */
    class DisplayAttachment final : public QvFrameClock::Attachment,
                                    private ComponentListener
    {
    public:
        DisplayAttachment (Component& c, std::function<void()> onFrame)
            : component (&c)
            , attachment (&c, std::move (onFrame))
        {
            c.addComponentListener (this);
        }

        ~DisplayAttachment() override
        {
            if (auto* c = component.getComponent())
                c->removeComponentListener (this);
        }

    private:
        // Message thread, from the component's destructor while it is still whole.
        void componentBeingDeleted (Component& c) override
        {
            attachment = VBlankAttachment();
            c.removeComponentListener (this);
            component = nullptr;
        }

        Component::SafePointer<Component> component;
        VBlankAttachment attachment;
    };

    class DisplayClock final : public QvFrameClock
    {
    public:
        std::unique_ptr<Attachment> attach (Component& c, std::function<void()> onFrame) override
        {
            return std::make_unique<DisplayAttachment> (c, std::move (onFrame));
        }

        double getMillisecondCounterHiRes() override { return Time::getMillisecondCounterHiRes(); }

        bool isShowing (const Component& c) override { return c.isShowing(); }
    };

    QvFrameClock* installedDefault = nullptr;
} // namespace

QvFrameClock& QvFrameClock::getDisplayClock()
{
    static DisplayClock clock;
    return clock;
}

QvFrameClock& QvFrameClock::getDefault()
{
    return installedDefault != nullptr ? *installedDefault : getDisplayClock();
}

QvFrameClock* QvFrameClock::setDefault (QvFrameClock* newDefault)
{
    return std::exchange (installedDefault, newDefault);
}

} // namespace juce
