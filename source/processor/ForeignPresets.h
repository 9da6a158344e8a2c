#pragma once

#include <juce_core/juce_core.h>

/**
    Import of the preset files hosts write from this plug-in's state chunk:
    ".aupreset" (an XML property list), ".vstpreset", ".fxp" and ".tfx".

    None of these containers is parsed as such: each reader looks inside for
    the plug-in's own state and returns it as a block for the state reader,
    either a value tree in binary form or an XML state in the framework's
    XML-in-binary form. An empty block means nothing usable was found.

    The files are outside input: sizes are bounded and XML nesting is checked
    before JUCE's parsers see the text.
*/
namespace ForeignPresets
{
/** True for the four foreign extensions, compared without regard to case. */
bool isForeignPresetFile (const juce::File& file);

/** The state block carried by a foreign preset file's bytes, chosen by the
        file name's extension. */
juce::MemoryBlock importStateFrom (const juce::String& fileName, const juce::MemoryBlock& fileBytes);

/** ".aupreset": the value tree Base64-encoded under the key "jucePluginState"
        of the property list's dictionary, rewritten in binary form. */
juce::MemoryBlock readPropertyList (const juce::MemoryBlock& fileBytes);

/** ".tfx": the XML state embedded after the file's header, in XML-in-binary
        form; falls back to the byte scanner when there is none. */
juce::MemoryBlock readEmbeddedXml (const juce::MemoryBlock& fileBytes);
}
