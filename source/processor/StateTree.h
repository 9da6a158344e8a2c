#pragma once

#include "parameters/SavedSettings.h"
#include <juce_data_structures/juce_data_structures.h>

class CalvexaParamsManager;

/**
    The persistent form of the plug-in's settings: the host state chunk and the
    body of the plug-in's own preset files.

    The tree "CALVEXA_1_3_0" holds the 32 snapshot rows and 21 internal values
    in JUCE's binary value-tree form. The reader also takes the older tree
    "CALVEXA_2_0_0" and the XML state "QuorvaneEqV_0_9_0" behind the "VC2!"
    header.

    Chunks and preset files are outside input: the reader checks the bytes
    before JUCE's parsers see them, bounds sizes and nesting, replaces values
    that are not numbers by defaults, snaps every value to its legal steps and
    drops internal values of the wrong type or range. A block it cannot use
    changes nothing and leaves the manager fully working.
*/
namespace StateTree
{
/** Chunks larger than this are refused unread. */
constexpr size_t maxStateBytes = 4 * 1024 * 1024;

/** The non-automatable indexes that are saved and restored. */
inline constexpr const auto& savedInternalValues = SavedSettings::internalIndexes;

/** What a read recognised and applied. */
enum class ReadResult
{
    applied,     ///< a known state was read and applied
    unknownRoot, ///< a readable tree of another kind: nothing changed
    notAState    ///< unreadable or refused bytes: nothing changed
};

/** What a read of a block found. */
struct Reading
{
    ReadResult result = ReadResult::notAState;

    /** With `applied`: the settings the block gives. */
    SavedSettings settings;
};

/** The settings as a tree of type "CALVEXA_1_3_0". */
juce::ValueTree createStateTree (const SavedSettings& settings);

/** The manager's current settings as a tree; message thread. */
juce::ValueTree createStateTree (const CalvexaParamsManager& manager);

/** The tree in binary form, replacing the block's contents. Any thread. */
void writeState (const SavedSettings& settings, juce::MemoryBlock& destData);

/** Reads any of the three formats over `current`: rows the block does not
        hold, and internal values it does not hold or holds in a form that is
        refused, keep those of `current`; "CONNECTED DEV SN" is taken only
        while `current` holds none. With `isPresetFile` the internal values of
        a current tree are not read. Reads nothing but its arguments, so any
        thread may call it. */
Reading readSettings (const SavedSettings& current, const void* data, int sizeInBytes, bool isPresetFile);

/** Message thread: readSettings over the manager's settings, then the
        manager loads them as its own (CalvexaParamsManager::loadSettings).
        A block that holds no state changes nothing. */
ReadResult readState (CalvexaParamsManager& manager, const void* data, int sizeInBytes, bool isPresetFile);

/** A value of an old state (normalised) in today's units. */
float translateOldPrmValueTo_v1_3_0_prmValue (int index, float oldValue);

/** True when `data` is a value tree in JUCE's binary form that is safe to
        hand to juce::ValueTree::readFromStream: every count fits the bytes
        that remain and nesting stays shallow. */
bool isWellFormedValueTreeStream (const void* data, size_t size);

/** True when the XML text is safe to hand to JUCE's XML parser: it nests
        no deeper than a state ever does, declares no entities and has no
        processing instruction but a leading XML declaration. The parser
        expands declared entities recursively and without limit (a
        self-referencing entity overflows the stack, nested ones blow up
        exponentially) and never returns from an instruction followed by text
        inside an element. No state or property list has either. */
bool isSafeToParseAsXml (const juce::String& text);
}

namespace ParamData
{
/** The defaults of old states for positions 1 ... 66 (entry position - 1). */
extern const float oldPrmDefaultArray[66];

/** The old default of a child position: its entry for 1 ... 66, 0 otherwise. */
float getOldParamDefaultValue (int position) noexcept;
}
