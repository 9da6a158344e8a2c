#include "processor/ForeignPresets.h"
#include "parameters/Preset.h"
#include "processor/StateTree.h"

namespace ForeignPresets
{
namespace
{
    /** The bytes as parsed XML when they are valid UTF-8 that is safe to
        parse: nesting no deeper than a state or a property list ever does,
        and declaring no entities. */
    std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* text, size_t length)
    {
        length = (size_t) (std::find (text, text + length, 0) - text);

        if (length == 0 || length > (size_t) CalvexaPreset::maxPresetFileBytes
            || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
            return {};

        const juce::String xmlText (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length));

        if (! StateTree::isSafeToParseAsXml (xmlText))
            return {};

        return juce::parseXML (xmlText);
    }

    juce::MemoryBlock binaryTreeOf (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        tree.writeToStream (out);
        out.flush();
        return block;
    }

    /** Reads the leading value tree of the bytes and writes it back alone,
        which drops whatever follows it; bytes holding no tree give the
        invalid tree, which the state reader ignores. */
    juce::MemoryBlock rewriteLeadingTree (const juce::MemoryBlock& bytes)
    {
        if (! StateTree::isWellFormedValueTreeStream (bytes.getData(), bytes.getSize()))
            return binaryTreeOf ({});

        juce::MemoryInputStream in (bytes, false);
        return binaryTreeOf (juce::ValueTree::readFromStream (in));
    }

    /** The element in the framework's XML-in-binary form ("VC2!", the text's
        length, the text and a 0 byte). Written here rather than by
        AudioProcessor::copyXmlToBinary, whose single-line writer dereferences
        a null line ending for an element that follows text inside a parent. */
    juce::MemoryBlock xmlToBinary (const juce::XmlElement& xml)
    {
        const auto text = xml.toString (juce::XmlElement::TextFormat().withoutHeader());
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::uint32 bigEndianAt (const juce::uint8* data, size_t offset)
    {
        return juce::ByteOrder::bigEndianInt (data + offset);
    }
} // namespace

bool isForeignPresetFile (const juce::File& file)
{
    for (auto* extension : { ".aupreset", ".vstpreset", ".fxp", ".tfx" })
        if (file.getFileName().endsWithIgnoreCase (extension))
            return true;

    return false;
}

juce::MemoryBlock importStateFrom (const juce::String& fileName, const juce::MemoryBlock& fileBytes)
{
    if (fileName.endsWithIgnoreCase (".aupreset"))
        return readPropertyList (fileBytes);

    if (fileName.endsWithIgnoreCase (".vstpreset") || fileName.endsWithIgnoreCase (".fxp"))
        return CalvexaPreset::parseVstPresetData (fileBytes.getData(), fileBytes.getSize());

    if (fileName.endsWithIgnoreCase (".tfx"))
        return readEmbeddedXml (fileBytes);

    return {};
}

juce::MemoryBlock readPropertyList (const juce::MemoryBlock& fileBytes)
{
    const auto xml = parseBoundedXml (static_cast<const char*> (fileBytes.getData()), fileBytes.getSize());

    if (xml == nullptr)
        return {};

    const juce::XmlElement* dict = nullptr;

    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("dict"))
        {
            dict = child;
            break;
        }
    }

    if (dict == nullptr)
        return {};

    for (auto* child : dict->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("key") || child->getAllSubText() != "jucePluginState")
            continue;

        const auto* value = child->getNextElement();

        if (value == nullptr)
            return {};

        const auto base64 = value->getAllSubText().removeCharacters ("\r\n\t ");
        juce::MemoryOutputStream decoded;

        if (! juce::Base64::convertFromBase64 (decoded, base64))
            return binaryTreeOf ({});

        return rewriteLeadingTree (decoded.getMemoryBlock());
    }

    return {};
}

juce::MemoryBlock readEmbeddedXml (const juce::MemoryBlock& fileBytes)
{
    const auto* data = static_cast<const juce::uint8*> (fileBytes.getData());
    const auto n = fileBytes.getSize();

    auto embeddedXml = [&]() -> std::unique_ptr<juce::XmlElement> {
        if (n < 16 || n > (size_t) CalvexaPreset::maxPresetFileBytes)
            return {};

        const auto b = (size_t) bigEndianAt (data, 0);

        if (b < 9 || b >= n || b + 12 >= n)
            return {};

        const auto blockLength = bigEndianAt (data, b);
        const auto* end = data + n;
        const auto* zero = std::find (data + b + 12, end, 0);

        if (zero == end)
            return {};

        const auto* open = std::find (zero + 1, end, '<');

        if (open == end)
            return {};

        const auto x = (size_t) (open - data);

        // Unsigned on purpose: a block length too small for x leaves the rest of the file.
        const auto lengthInBlock = (juce::uint32) (blockLength - (juce::uint32) (x - b));
        const auto length = juce::jmin ((size_t) lengthInBlock, n - x);

        return parseBoundedXml (reinterpret_cast<const char*> (open), length);
    };

    if (const auto xml = embeddedXml())
        return xmlToBinary (*xml);

    return CalvexaPreset::parseVstPresetData (fileBytes.getData(), fileBytes.getSize());
}
} // namespace ForeignPresets
