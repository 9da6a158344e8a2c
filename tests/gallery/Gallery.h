#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

/** The gallery: every exhibit is one function that fills a Sheet with tiles;
    the program writes each sheet to "<exhibit name>.png".

    To show a new widget, add one function in any .cpp file of this folder:

        QV_GALLERY_EXHIBIT (my_widget)
        {
            MyWidget widget;
            widget.setSize (120, 30);
            sheet.add ("normal", widget);

            widget.setEnabled (false);
            sheet.add ("disabled", widget);
        }

    Tiles are drawn at twice their size. Widgets are drawn with whatever
    look-and-feel they have; the gallery's default is the product's.
*/
namespace gallery
{

class Sheet
{
public:
    /** A tile showing the component as it paints now, children included. */
    void add (const juce::String& caption, juce::Component& component);

    /** A tile of the given size, drawn by `draw` on `background`. */
    void add (const juce::String& caption, int width, int height,
              const std::function<void (juce::Graphics&)>& draw,
              juce::Colour background = juce::Colour (0xff2b2b30));

    /** Starts a new row of tiles. */
    void newRow();

    /** An image written as it is, at its own size and without a caption, to
        "<name>.png" beside the sheet (for pictures used in documentation). */
    void addPlainImage (const juce::String& name, juce::Image image);

    struct PlainImage
    {
        juce::String name;
        juce::Image image;
    };

    const std::vector<PlainImage>& getPlainImages() const { return plainImages; }

    bool isEmpty() const { return rows.empty(); }

    /** All tiles laid out in rows, each with its caption below it. */
    juce::Image compose() const;

    static constexpr float tileScale = 2.0f;

private:
    struct Tile
    {
        juce::String caption;
        juce::Image image;
    };

    void addTile (const juce::String& caption, juce::Image image);

    std::vector<std::vector<Tile>> rows;
    std::vector<PlainImage> plainImages;
    bool startNewRow = true;
};

using ExhibitFunction = void (*) (Sheet&);

struct Exhibit
{
    std::string name;
    ExhibitFunction function;
};

/** Every registered exhibit, sorted by name. */
std::vector<Exhibit> allExhibits();

/** Registers an exhibit during static initialisation; use QV_GALLERY_EXHIBIT. */
struct Registration
{
    Registration (const char* name, ExhibitFunction function);
};

/** Makes `laf` the framework's default while it lives (fonts made from a name
    are then looked up through it) and restores the gallery's default after. */
class ScopedDefaultLookAndFeel
{
public:
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& laf);
    ~ScopedDefaultLookAndFeel();

private:
    juce::LookAndFeel& previous;
};

} // namespace gallery

#define QV_GALLERY_EXHIBIT(name)                                                                  \
    static void galleryExhibit_##name (gallery::Sheet& sheet);                                    \
    static const gallery::Registration galleryRegistration_##name (#name, galleryExhibit_##name); \
    static void galleryExhibit_##name (gallery::Sheet& sheet)
