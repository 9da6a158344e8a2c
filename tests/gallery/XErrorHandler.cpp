// Without a window manager (a bare Xvfb) the first window of a process draws
// harmless X errors, which Xlib's default handler turns into an exit. Real
// applications get a forgiving handler from JUCE; the gallery installs its own
// before it opens pop-up windows. Kept apart: Xlib's macros clash with JUCE.
#if __has_include(<X11/Xlib.h>) && defined (QV_GALLERY_HAS_X11)
 #include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void installForgivingXErrorHandler()
{
    XSetErrorHandler (ignoreXError);
}
#else
void installForgivingXErrorHandler()
{
}
#endif
