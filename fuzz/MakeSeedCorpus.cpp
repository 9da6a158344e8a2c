// Writes the fuzzers' seed corpus: valid inputs of every reader, made from a
// fresh plug-in instance with a few values changed.
//   qv_fuzz_seed_corpus <folder>   creates <folder>/<reader>/ for each reader

#include "PresetContainers.h"
#include "processor/StateTree.h"
#include <iostream>

namespace
{
// Re-serialises the chunk's tree under the root type "CALVEXA_2_0_0", keeping all its properties
// and children, so the legacy seeds differ from the current ones only in that type name.
juce::MemoryBlock legacyTree (const juce::MemoryBlock& chunk)
{
    auto tree = juce::ValueTree::readFromData (chunk.getData(), chunk.getSize());
    juce::ValueTree legacy ("CALVEXA_2_0_0");
    legacy.copyPropertiesAndChildrenFrom (tree, nullptr);
    return preset_test::treeBytes (legacy);
}

// Two values inside preset 0, wrapped by copyXmlToBinary in JUCE's binary XML form rather than
// stored as plain text.
juce::MemoryBlock oldXmlState()
{
    juce::XmlElement root ("QuorvaneEqV_0_9_0");
    auto* preset = root.createNewChildElement ("Preset");
    preset->setAttribute ("presetNo", "0");
    auto* values = preset->createNewChildElement ("Values");
    values->setAttribute ("paramNo_0", 2.6);
    values->setAttribute ("paramNo_19", 1.0);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Creates the reader's folder on first use; an existing seed with the same name is replaced.
void write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& data)
{
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (data.getData(), data.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: qv_fuzz_seed_corpus <folder>\n";
        // Anything but exactly one argument exits with status 2.
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    // A relative folder is taken from the working directory.
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    CalvexaPluginInstance instance;
    auto& m = instance.getCalvexaParamsManager();
    // Set before chunkOf, so every seed below carries these changed values.
    m.setParamValue (nullptr, ParamData::idEq2GainL, 4.5f);
    m.setParamValue (nullptr, ParamData::idHpfFreqR, 60.0f);
    m.setNonAutomatableParamValue (nullptr, ParamData::naGraphScale, 1);

    const auto chunk = preset_test::chunkOf (instance);
    const auto legacy = legacyTree (chunk);
    const auto xml = oldXmlState();

    // Plain XML text without a header, unlike the binary block above; only the tfx seeds use it.
    juce::MemoryBlock xmlText;
    {
        juce::XmlElement root ("QuorvaneEqV_0_9_0");
        auto* values = root.createNewChildElement ("Preset");
        values->setAttribute ("presetNo", "0");
        values->createNewChildElement ("Values")->setAttribute ("paramNo_19", 1.0);
        const auto text = root.toString (juce::XmlElement::TextFormat().withoutHeader());
        xmlText.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // The chunk and qvrp readers get the same three blocks: current, legacy and XML.
    for (auto* reader : { "chunk", "qvrp" })
    {
        write (out.getChildFile (reader), "current", chunk);
        write (out.getChildFile (reader), "legacy", legacy);
        write (out.getChildFile (reader), "xml", xml);
    }

    // The container formats wrap the current chunk; only the vstpreset folder also gets the legacy
    // tree.
    write (out.getChildFile ("aupreset"), "current.aupreset", preset_test::auPreset (chunk));
    write (out.getChildFile ("vstpreset"), "current.vstpreset", preset_test::vstPreset (chunk));
    write (out.getChildFile ("vstpreset"), "current.fxp", preset_test::fxp (chunk));
    write (out.getChildFile ("vstpreset"), "legacy.vstpreset", preset_test::vstPreset (legacy));
    write (out.getChildFile ("tfx"), "xml.tfx", preset_test::tfx (xmlText));
    write (out.getChildFile ("tfx"), "binary.tfx", preset_test::tfx (chunk));

    // Declared entities are refused before parsing; a seed keeps that path covered.
    const juce::String declaration ("<!DOCTYPE d [<!ENTITY a \"&a;\">]>");
    // The declaration goes in front of the plain XML text, inside the same tfx wrapper.
    juce::MemoryBlock withEntity (declaration.toRawUTF8(), declaration.getNumBytesAsUTF8());
    withEntity.append (xmlText.getData(), xmlText.getSize());
    write (out.getChildFile ("tfx"), "entity.tfx", preset_test::tfx (withEntity));

    std::cout << "seed corpus written to " << out.getFullPathName() << "\n";
    return 0;
}
