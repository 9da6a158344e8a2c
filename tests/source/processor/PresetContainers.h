/*
 * Builds the byte layouts that hosts save around this plug-in's state chunk, for feeding to the
 * foreign-preset readers. chunkOf and treeBytes give the raw state. vstPreset and auPreset first
 * append the framework's private block and then wrap the result. fxp wraps the bare chunk behind a
 * big-endian header, and tfx places any payload behind an offset header. text gives a string's
 * UTF-8 bytes with no terminating 0.
 */
#pragma once

#include "processor/PluginInstance.h"

/** Builders of the preset files hosts write from this plug-in's chunk. Used
    by the tests and by the fuzzers' seed-corpus generator. */
namespace preset_test
{
inline juce::MemoryBlock chunkOf (CalvexaPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

inline juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    // With false the stream replaces the block's contents instead of appending. flush makes sure
    // every byte is in the block before it is returned.
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    out.flush();
    return block;
}

/** What the framework appends to the chunk in a host's container. */
inline juce::MemoryBlock privateBlock()
{
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", false, nullptr);
    auto block = treeBytes (privateData);
    // The tree bytes are followed by the 15-byte name, with no 0.
    block.append ("JUCEPrivateData", 15);
    return block;
}

inline juce::MemoryBlock vstPreset (const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock state (chunk);
    state.append (privateBlock().getData(), privateBlock().getSize());

    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    out.write ("ABCDEF0123456789ABCDEF0123456789", 32);
    // The header is 4 + 4 + 32 + 8 = 48 bytes, so the state starts at 48 and the list follows at
    // 48 + size. The Comp entry repeats that offset of 48 and the size.
    out.writeInt64 (48 + (juce::int64) state.getSize());
    out.write (state.getData(), state.getSize());
    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    out.writeInt64 (48);
    out.writeInt64 ((juce::int64) state.getSize());
    return out.getMemoryBlock();
}

inline juce::MemoryBlock fxp (const juce::MemoryBlock& chunk)
{
    juce::MemoryOutputStream out;
    out.write ("CcnK", 4);
    // Counts everything after the first eight bytes: 4 + 4 + 4 + 4 + 4 + 28 + 4 = 52, plus the
    // chunk.
    out.writeIntBigEndian ((int) chunk.getSize() + 52);
    out.write ("FPCh", 4);
    out.writeIntBigEndian (1);
    out.write ("QvCx", 4);
    out.writeIntBigEndian (1);
    out.writeIntBigEndian (1);
    // A 28-byte name field; the bytes after "Vocal" are zero.
    char name[28] = "Vocal";
    out.write (name, sizeof (name));
    out.writeIntBigEndian ((int) chunk.getSize());
    out.write (chunk.getData(), chunk.getSize());
    return out.getMemoryBlock();
}

inline juce::MemoryBlock auPreset (const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock state (chunk);
    state.append (privateBlock().getData(), privateBlock().getSize());
    const auto base64 = juce::Base64::toBase64 (state.getData(), state.getSize()).toStdString();

    std::string lines;
    // Base64 split into tab-indented lines of 68 characters, with the last line possibly shorter.
    for (size_t i = 0; i < base64.size(); i += 68)
        lines += "\t" + base64.substr (i, 68) + "\n";

    // An empty "data" entry comes before jucePluginState, so a reader has to pick the state by its
    // key and not by position.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                              "<plist version=\"1.0\">\n<dict>\n"
                              "\t<key>data</key>\n\t<data></data>\n"
                              "\t<key>jucePluginState</key>\n\t<data>\n"
                              + juce::String (lines) + "\t</data>\n"
                                                       "\t<key>name</key>\n\t<string>Vocal</string>\n"
                                                       "</dict>\n</plist>\n";
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** A host settings file: a header pointing at a block that holds a name and
    then the payload (embedded XML text, or anything else). */
inline juce::MemoryBlock tfx (const juce::MemoryBlock& payload)
{
    // The header is the 4-byte offset and 12 filler bytes, so the block starts right after it, at
    // byte 16.
    constexpr int blockStart = 16;
    juce::MemoryOutputStream out;
    out.writeIntBigEndian (blockStart);
    out.writeRepeatedByte (0xaa, 12);
    out.writeIntBigEndian (12 + 8 + (int) payload.getSize());
    out.writeRepeatedByte (0x11, 8);
    out.write ("Calvexa", 8); // name and its 0 byte
    out.write (payload.getData(), payload.getSize());
    // Bytes after the payload, so the payload never runs to the end of the file.
    out.write ("trailer>", 8);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock text (const juce::String& s)
{
    // Only the UTF-8 bytes, with no terminating 0.
    return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8());
}
} // namespace preset_test
