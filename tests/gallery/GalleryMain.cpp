/*
 * Runs every registered exhibit under the product's default look-and-feel. It writes each composed
 * sheet and any plain images as PNG files into one folder and counts every sheet or file that
 * fails.
 */
#include "Gallery.h"

#include "gui/theme/QuorvaneLookAndFeel.h"

#include <iostream>

// Writes one PNG per exhibit into the folder given as the only argument.
// Exits with 1 when an exhibit draws nothing or a file cannot be written.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Makes this thread the message thread, so component calls that require it can run without an
    // event loop.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "gallery");

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    int failures = 0;

    {
        // As in the plug-in's editor, the product's look is the default.
        QuorvaneLookAndFeel productLook;
        gallery::ScopedDefaultLookAndFeel asDefault (productLook);

        for (const auto& exhibit : gallery::allExhibits())
        {
            gallery::Sheet sheet;
            exhibit.function (sheet);

            const auto file = folder.getChildFile (juce::String (exhibit.name) + ".png");
            // FileOutputStream appends to an existing file, so the old file is deleted first.
            file.deleteFile();

            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;

            // An empty sheet counts as a failure, and its plain images are skipped along with it.
            if (sheet.isEmpty() || ! out.openedOk() || ! png.writeImageToStream (sheet.compose(), out))
            {
                std::cerr << "FAILED " << exhibit.name << "\n";
                ++failures;
                continue;
            }

            std::cout << file.getFullPathName() << "\n";

            for (const auto& plain : sheet.getPlainImages())
            {
                const auto plainFile = folder.getChildFile (plain.name + ".png");
                plainFile.deleteFile();
                juce::FileOutputStream plainOut (plainFile);

                if (! plainOut.openedOk() || ! png.writeImageToStream (plain.image, plainOut))
                {
                    std::cerr << "FAILED " << plain.name << "\n";
                    ++failures;
                    continue;
                }

                std::cout << plainFile.getFullPathName() << "\n";
            }
        }
    }

    // The inner block has already restored the default look-and-feel and destroyed productLook
    // before the shutdown singletons are deleted.
    juce::DeletedAtShutdown::deleteAll();
    return failures == 0 ? 0 : 1;
}
