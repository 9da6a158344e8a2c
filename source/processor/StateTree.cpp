#include "processor/StateTree.h"
#include "parameters/ParameterTools.h"
#include "parameters/ParamsManager.h"
#include <limits>

namespace ParamData
{
const float oldPrmDefaultArray[numDefaultedParams] = {
    1.0f, 1.0f,                                                 // engage
    58.0f / 255.0f, 58.0f / 255.0f,                             // output level
    1.0f, 1.0f,                                                 // HPF bypass
    0.0f, 0.0f,                                                 // HPF frequency
    0.6078f, 0.6078f,                                           // HPF resonance
    1.0f, 1.0f,                                                 // LPF bypass
    0.12f, 0.12f,                                               // LPF frequency
    1.0f, 1.0f, 0.393f, 0.393f, 0.4902f, 0.4902f, 0.06f, 0.06f, // EQ1
    1.0f, 1.0f, 0.393f, 0.393f, 0.4902f, 0.4902f, 0.06f, 0.06f, // EQ2
    1.0f, 1.0f, 0.393f, 0.393f, 0.4902f, 0.4902f, 0.06f, 0.06f, // EQ3
    1.0f, 1.0f, 0.393f, 0.393f, 0.4902f, 0.4902f, 0.06f, 0.06f, // EQ4
    1.0f, 1.0f,                                                 // passive bypass
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    0.89411f, 0.89411f, // passive hi cut gain
    0.0f, 0.0f,         // passive hi cut frequency
    1.0f, 1.0f          // HPF slope
};

float getOldParamDefaultValue (int position) noexcept
{
    return juce::isPositiveAndBelow (position - 1, numDefaultedParams) ? oldPrmDefaultArray[position - 1] : 0.0f;
}
}

namespace StateTree
{
namespace
{
    const juce::Identifier currentRootType ("CALVEXA_1_3_0");
    const juce::Identifier legacyRootType ("CALVEXA_2_0_0");
    const juce::Identifier snapshotType ("SNAPSHOT");
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier settingsType ("SETTINGS");
    const juce::Identifier naParamType ("NA_PARAM");
    const juce::Identifier snapNoProperty ("SNAP_NO");
    const juce::Identifier nameProperty ("NAME");
    const juce::Identifier paramIdProperty ("PARAM_ID");
    const juce::Identifier valueProperty ("VALUE");
    const juce::String xmlRootTag ("QuorvaneEqV_0_9_0");
    constexpr juce::uint32 xmlMagic = 0x21324356; // "VC2!"
    constexpr int maxTreeDepth = 8;
    constexpr int maxXmlDepth = 16;
    constexpr int maxPresetPathLength = 4096;

    // The internal values of a legacy tree are numbered without the three
    // entries from "MOUSE DRAG FILTER" to "MOUSE OVER PARAM": an old number
    // below them is the index itself, any other lies that many higher.
    constexpr int legacyFirstShifted = ParamData::naMouseDragFilter;
    constexpr int legacyShift = ParamData::naMouseOverParam - ParamData::naMouseDragFilter + 1;
    constexpr int lastLegacyNumber = 56;
    static_assert (legacyFirstShifted == 11 && legacyShift == 3, "the legacy numbering is fixed by the states that hold it");

    //==============================================================================
    /** Walks JUCE's binary value-tree form without building anything, checking
        that every count fits the bytes left, so that JUCE's reader (which
        pre-allocates from counts and recurses on nesting) stays bounded.

        It consumes exactly the bytes JUCE's reader would, refusing whatever
        the two could read apart (an empty property name, after which JUCE
        reads the value as the next name; a fixed-size value whose stated size
        is not its own). Properties per node are capped because JUCE adds each
        with a linear search, so a node with a million of them takes hours. */
    class StreamChecker
    {
    public:
        StreamChecker (const juce::uint8* d, size_t n)
            : data (d)
            , size (n) {}

        bool checkNode (int depth)
        {
            if (depth > maxTreeDepth || ! skipNonEmptyString())
                return false;

            juce::int64 numProperties;

            if (! readCompressedInt (numProperties) || numProperties < 0 || numProperties > maxPropertiesPerNode)
                return false;

            for (juce::int64 i = 0; i < numProperties; ++i)
                if (! skipNonEmptyString() || ! checkValue (depth))
                    return false;

            juce::int64 numChildren;

            if (! readCompressedInt (numChildren) || numChildren < 0 || numChildren > remaining() / 3)
                return false;

            for (juce::int64 i = 0; i < numChildren; ++i)
                if (! checkNode (depth + 1))
                    return false;

            return true;
        }

    private:
        juce::int64 remaining() const noexcept { return (juce::int64) (size - pos); }

        bool readByte (juce::uint8& b)
        {
            if (pos >= size)
                return false;

            b = data[pos++];
            return true;
        }

        bool readCompressedInt (juce::int64& result)
        {
            juce::uint8 first;

            if (! readByte (first))
                return false;

            const int numBytes = first & 0x7f;

            if (numBytes > 4 || remaining() < numBytes)
                return false;

            juce::uint64 magnitude = 0;

            for (int i = 0; i < numBytes; ++i)
                magnitude |= (juce::uint64) data[pos++] << (8 * i);

            result = (first & 0x80) != 0 ? -(juce::int64) magnitude : (juce::int64) magnitude;
            return true;
        }

        /** A 0-terminated string that is not empty: JUCE's reader takes an
            empty type or property name for corrupt data. */
        bool skipNonEmptyString()
        {
            const auto start = pos;

            while (pos < size && data[pos] != 0)
                ++pos;

            if (pos >= size)
                return false;

            ++pos;
            return pos - start > 1;
        }

        bool checkValue (int depth)
        {
            if (depth > maxTreeDepth)
                return false;

            juce::int64 numBytes;

            if (! readCompressedInt (numBytes) || numBytes < 0 || numBytes > remaining())
                return false;

            if (numBytes == 0)
                return true;

            const auto marker = data[pos];

            if (marker != varMarkerArray) // anything but an array is numBytes long
            {
                const auto fixedSize = fixedSizeOfValue (marker);

                if (fixedSize > 0 && numBytes != fixedSize)
                    return false;

                pos += (size_t) numBytes;
                return true;
            }

            ++pos;
            juce::int64 numElements;

            if (! readCompressedInt (numElements) || numElements < 0 || numElements > remaining())
                return false;

            for (juce::int64 i = 0; i < numElements; ++i)
                if (! checkValue (depth + 1))
                    return false;

            return true;
        }

        /** Marker byte plus payload of the value kinds JUCE reads at a fixed
            size whatever size the stream states; 0 for the others. */
        static juce::int64 fixedSizeOfValue (juce::uint8 marker)
        {
            switch (marker)
            {
            case 1: return 1 + 4; // int
            case 2: return 1;     // true
            case 3: return 1;     // false
            case 4: return 1 + 8; // double
            case 6: return 1 + 8; // 64-bit int
            default: return 0;
            }
        }

        static constexpr juce::uint8 varMarkerArray = 7;
        static constexpr juce::int64 maxPropertiesPerNode = 64; // a state's nodes have at most 3

        const juce::uint8* data;
        size_t size;
        size_t pos = 0;
    };

    //==============================================================================
    float tableValue (const int* table, int numEntries, int position, double scale)
    {
        return (float) (table[juce::jlimit (0, numEntries - 1, position)] * scale);
    }

    template <size_t N>
    float tableValue (const std::array<int, N>& table, int position, double scale = 1.0)
    {
        return tableValue (table.data(), (int) N, position, scale);
    }

    /** A row value fit for the store: a number, on the parameter's legal steps. */
    float sanitisedValue (int id, double value, float fallback)
    {
        if (! std::isfinite (value))
            value = fallback;

        return (float) ParameterTools::snapToLegalValue (id, value);
    }

    bool isNumber (const juce::var& v)
    {
        return v.isInt() || v.isInt64() || v.isDouble() || v.isBool();
    }

    /** An internal value of the saved set in the type the plug-in holds, or
        void when it has the wrong type or lies outside its range. */
    juce::var checkedInternalValue (int index, const juce::var& value)
    {
        using namespace ParamData;

        if (index == naSelectedPreset)
        {
            if (! value.isString() || value.toString().length() > maxPresetPathLength)
                return {};

            return value.toString();
        }

        if (! isNumber (value))
            return {};

        const auto number = (double) value;

        if (! std::isfinite (number))
            return {};

        auto intIn = [&] (int low, int high) -> juce::var {
            if (number != std::floor (number) || number < low || number > high)
                return {};

            return (int) number;
        };

        // A remembered serial number is held as a 64-bit integer, whichever
        // of the two integer forms the block stores.
        auto serialIn = [&] (int low, int high) -> juce::var {
            const auto checked = intIn (low, high);
            return checked.isVoid() ? checked : juce::var ((juce::int64) (int) checked);
        };

        auto doubleIn = [&] (double low, double high) -> juce::var {
            return (number >= low && number <= high) ? juce::var (number) : juce::var();
        };

        auto boolean = [&]() -> juce::var {
            return (number == 0.0 || number == 1.0) ? juce::var (number != 0.0) : juce::var();
        };

        // clang-format off
        switch (index)
        {
            case naSelectedChannel:     return intIn (0, 1);
            case naChannelFocus:        return doubleIn (-1.0e6, 1.0e6);
            case naHardwareAB:          return intIn (0, 1);
            case naScaleFactor:         return doubleIn (0.5, 2.0);
            case naLevelMeterType:      return intIn (0, 1);
            case naLevelMeterPhTime:    return intIn (0, 1);
            case naConnectedDevSn:      return serialIn (0, 65535);
            case naGraphScale:          return intIn (0, 1);
            case naAnalyserResolution:  return intIn (6, 12);
            case naAnalyserSpeed:       return doubleIn (0.0, 1.0);
            case naAnalyserSlope:       return doubleIn (-6.0, 6.0);
            case naAnalyserZoom:        return doubleIn (-120.0, -30.0);
            case naAnalyserIoRouteId:   return intIn (0, 3);
            case naSnapshotVisible:
            case naShouldBeConnected:
            case naLinkedEngage:
            case naAnalyserFreeze:
            case naAnalyserOnOff:
            case naAuditingOption:
            case naHintsVisible:        return boolean();
            default:                    return {};
        }
        // clang-format on
    }

    //==============================================================================
    /** An internal value of the block laid over the settings it is read into.
        A missing or unusable value keeps the one the settings hold. */
    void collectInternalValue (const SavedSettings& current, SavedSettings& load, int index, const juce::ValueTree& entry)
    {
        if (SavedSettings::slotOf (index) < 0 || ! entry.hasProperty (valueProperty))
            return;

        // A state never moves an instance that already claims a unit onto another.
        if (index == ParamData::naConnectedDevSn && (juce::int64) current.internalValue (index) != 0)
            return;

        if (auto checked = checkedInternalValue (index, entry.getProperty (valueProperty)); ! checked.isVoid())
            load.internalValue (index) = checked;
    }

    /** A row or parameter number read from outside input, or -1 when the
        property is no number in range. JUCE converts a double property to
        int with a plain cast, which is undefined for huge or non-finite
        values, so doubles are checked first. */
    int propertyAsIndex (const juce::var& property)
    {
        if (property.isDouble())
        {
            const auto number = (double) property;
            return std::isfinite (number) && number > -2.0 && number < 1.0e6 ? (int) number : -1;
        }

        return (int) property;
    }

    void collectSnapshots (const juce::ValueTree& root, SavedSettings& load, bool legacy)
    {
        for (const auto& snapshot : root)
        {
            if (! snapshot.hasType (snapshotType))
                continue;

            const auto row = propertyAsIndex (snapshot.getProperty (snapNoProperty, 0));

            if (! juce::isPositiveAndBelow (row, CalvexaPreset::numSnapshots))
                continue;

            for (int k = 0; k < snapshot.getNumChildren(); ++k)
            {
                const auto param = snapshot.getChild (k);

                if (! param.hasType (paramType))
                    continue;

                const auto id = propertyAsIndex (param.getProperty (paramIdProperty, 0));

                if (! juce::isPositiveAndBelow (id, ParamData::numAutomatableParams))
                    continue;

                const auto fallback = legacy ? ParamData::getOldParamDefaultValue (k) : ParamData::getParamDefaultValue (k);
                auto value = param.hasProperty (valueProperty) ? (double) param.getProperty (valueProperty) : (double) fallback;

                if (legacy)
                    value = translateOldPrmValueTo_v1_3_0_prmValue (id, std::isfinite (value) ? (float) value : fallback);

                load.rows[(size_t) row][(size_t) id] = sanitisedValue (id, value, ParamData::getParamDefaultValue (id));
            }
        }
    }

    void collectSettings (const SavedSettings& current, const juce::ValueTree& root, SavedSettings& load, bool legacy)
    {
        for (const auto& settings : root)
        {
            if (! settings.hasType (settingsType))
                continue;

            for (const auto& entry : settings)
            {
                const auto& id = entry.getProperty (paramIdProperty);

                if (legacy)
                {
                    if (! entry.hasProperty (paramIdProperty))
                        continue;

                    const auto old = propertyAsIndex (id);

                    if (old < 0 || old > lastLegacyNumber)
                        continue;

                    collectInternalValue (current, load, old < legacyFirstShifted ? old : old + legacyShift, entry);
                }
                else if (id.isInt())
                {
                    collectInternalValue (current, load, (int) id, entry);
                }
            }
        }
    }

    enum class XmlState
    {
        notXml,   ///< not an old XML state: the bytes may still be a tree
        refused,  ///< an old XML state that holds no values: nothing to apply
        collected ///< the values are in the pending load
    };

    /** The old XML state, collected into the pending load. */
    XmlState collectXmlState (const juce::uint8* bytes, size_t size, SavedSettings& load)
    {
        if (size <= 8 || juce::ByteOrder::littleEndianInt (bytes) != xmlMagic)
            return XmlState::notXml;

        const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (declaredLength <= 0)
            return XmlState::notXml;

        const auto* start = reinterpret_cast<const char*> (bytes + 8);
        const auto length = (int) (std::find (start, start + juce::jmin ((size_t) declaredLength, size - 8), 0) - start);

        // JUCE's UTF-8 pointers step over a malformed sequence's lead byte by
        // its claimed length, past the end of the text: refuse such text.
        if (! juce::CharPointer_UTF8::isValidString (start, length))
            return XmlState::notXml;

        const auto text = juce::String::fromUTF8 (start, length);

        if (! isSafeToParseAsXml (text))
            return XmlState::notXml;

        const auto xml = juce::parseXML (text);

        if (xml == nullptr || xml->getTagName() != xmlRootTag)
            return XmlState::notXml;

        const juce::XmlElement* preset = nullptr;

        for (auto* child : xml->getChildIterator())
        {
            if (child->hasAttribute ("presetNo") && child->getStringAttribute ("presetNo") == "0")
            {
                preset = child;
                break;
            }
        }

        if (preset == nullptr)
            return XmlState::notXml;

        const auto* values = preset->getChildByName ("Values");

        for (auto* child = preset->getFirstChildElement(); values == nullptr && child != nullptr; child = child->getNextElement())
            if (child->getTagName().equalsIgnoreCase ("Values"))
                values = child;

        if (values == nullptr)
            return XmlState::refused; // recognised, but holds nothing to apply

        for (int n = 0; n < ParamData::numAutomatableParams; ++n)
        {
            const auto attribute = "paramNo_" + juce::String (n);
            auto old = values->hasAttribute (attribute) ? (float) values->getDoubleAttribute (attribute)
                                                        : ParamData::getOldParamDefaultValue (n);

            if (! std::isfinite (old))
                old = ParamData::getOldParamDefaultValue (n);

            if (n == ParamData::idEqMode && old > 1.0f)
            {
                load.internalValue (ParamData::naSelectedChannel) = 1;
                old -= 2.0f;
            }

            const auto value = sanitisedValue (n, translateOldPrmValueTo_v1_3_0_prmValue (n, old), ParamData::getParamDefaultValue (n));

            for (auto& row : load.rows)
                row[(size_t) n] = value;
        }

        return XmlState::collected;
    }

    /** The snapshot the rows select, written into column "SNAPSHOT" of every
        row as the manager holds it. */
    int selectStoredSnapshot (CalvexaPreset::Rows& rows)
    {
        const auto snapshot = juce::jlimit (0, CalvexaPreset::numSnapshots - 1, (int) rows[0][ParamData::idSnapshot]);

        for (auto& row : rows)
            row[ParamData::idSnapshot] = (float) snapshot;

        return snapshot;
    }

    /** An internal value as the tree stores it: as the plug-in holds it, but
        the remembered serial number, which the plug-in holds as a 64-bit
        integer, as an int: the tree's form for it, which a fresh instance's
        state has always had. Serial numbers fit an int, and the reader takes
        either form. */
    juce::var storedForm (int index, const juce::var& value)
    {
        if (index == ParamData::naConnectedDevSn && (value.isInt64() || value.isInt()))
            return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), (juce::int64) value);

        return value;
    }
} // namespace

//==============================================================================
juce::ValueTree createStateTree (const SavedSettings& settings)
{
    juce::ValueTree root (currentRootType);
    const auto& rows = settings.rows;

    for (int s = 0; s < CalvexaPreset::numSnapshots; ++s)
    {
        juce::ValueTree snapshot (snapshotType);
        snapshot.setProperty (snapNoProperty, s, nullptr);

        for (int i = 0; i < ParamData::numAutomatableParams; ++i)
        {
            juce::ValueTree param (paramType);
            param.setProperty (nameProperty, juce::String (ParamData::paramName[i]), nullptr);
            param.setProperty (paramIdProperty, i, nullptr);
            param.setProperty (valueProperty, (double) rows[(size_t) s][(size_t) i], nullptr);
            snapshot.appendChild (param, nullptr);
        }

        root.appendChild (snapshot, nullptr);
    }

    juce::ValueTree settingsNode (settingsType);

    for (auto index : SavedSettings::internalIndexes)
    {
        juce::ValueTree entry (naParamType);
        entry.setProperty (nameProperty, juce::String (ParamData::naParamName[index]), nullptr);
        entry.setProperty (paramIdProperty, index, nullptr);
        entry.setProperty (valueProperty, storedForm (index, settings.internalValue (index)), nullptr);
        settingsNode.appendChild (entry, nullptr);
    }

    root.appendChild (settingsNode, nullptr);
    return root;
}

juce::ValueTree createStateTree (const CalvexaParamsManager& manager)
{
    return createStateTree (manager.getSavedSettings());
}

void writeState (const SavedSettings& settings, juce::MemoryBlock& destData)
{
    destData.reset();
    juce::MemoryOutputStream out (destData, false);
    createStateTree (settings).writeToStream (out);
}

bool isWellFormedValueTreeStream (const void* data, size_t size)
{
    return data != nullptr && size > 0 && size <= maxStateBytes
           && StreamChecker (static_cast<const juce::uint8*> (data), size).checkNode (0);
}

namespace
{
    /** True when the only processing instruction is a leading XML declaration.
        JUCE's parser skips an instruction as white space and then rolls back
        to before it when text follows, so "<a><?x?>b</a>" never returns. */
    bool hasNoProcessingInstructionButTheDeclaration (const juce::String& text)
    {
        auto p = text.getCharPointer();

        if (*p == 0xfeff) // byte order mark
            ++p;

        p = p.findEndOfWhitespace();

        if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
            p += 2;

        return p.indexOf (juce::CharPointer_ASCII ("<?")) < 0;
    }
} // namespace

bool isSafeToParseAsXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!ENTITY") || ! hasNoProcessingInstructionButTheDeclaration (text))
        return false;

    int depth = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        const auto first = *p;
        const bool closing = first == '/';
        const bool special = first == '?' || first == '!';
        juce::juce_wchar previous = 0;
        juce::juce_wchar quote = 0;

        // To the end of the tag, stepping over quoted attribute values.
        while (! p.isEmpty() && (quote != 0 || *p != '>'))
        {
            const auto c = *p;

            if (quote != 0 && c == quote)
                quote = 0;
            else if (quote == 0 && (c == '"' || c == '\''))
                quote = c;

            previous = c;
            ++p;
        }

        if (special)
            continue;

        if (closing)
            depth = juce::jmax (0, depth - 1);
        else if (previous != '/' && ++depth > maxXmlDepth)
            return false;
    }

    return true;
}

Reading readSettings (const SavedSettings& current, const void* data, int sizeInBytes, bool isPresetFile)
{
    Reading reading;

    if (data == nullptr || sizeInBytes <= 0 || (size_t) sizeInBytes > maxStateBytes)
        return reading;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto size = (size_t) sizeInBytes;
    auto load = current;

    switch (collectXmlState (bytes, size, load))
    {
    case XmlState::collected:
        selectStoredSnapshot (load.rows);
        return { ReadResult::applied, std::move (load) };

    case XmlState::refused:
        return reading;

    case XmlState::notXml:
        break;
    }

    if (! isWellFormedValueTreeStream (bytes, size))
        return reading;

    juce::MemoryInputStream in (bytes, size, false);
    const auto root = juce::ValueTree::readFromStream (in);

    const bool legacy = root.hasType (legacyRootType);

    if (! legacy && ! root.hasType (currentRootType))
    {
        reading.result = root.isValid() ? ReadResult::unknownRoot : ReadResult::notAState;
        return reading;
    }

    collectSnapshots (root, load, legacy);

    if (legacy || ! isPresetFile)
        collectSettings (current, root, load, legacy);

    selectStoredSnapshot (load.rows);
    return { ReadResult::applied, std::move (load) };
}

ReadResult readState (CalvexaParamsManager& manager, const void* data, int sizeInBytes, bool isPresetFile)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    auto reading = readSettings (manager.getSavedSettings(), data, sizeInBytes, isPresetFile);

    if (reading.result != ReadResult::applied)
    {
        // Nothing was applied: leave no flag set that would block later loads
        // or host automation.
        manager.endPresetLoad();
        return reading.result;
    }

    manager.loadSettings (reading.settings, CalvexaParamsManager::SettingsSource::plugIn);
    return ReadResult::applied;
}

//==============================================================================
float translateOldPrmValueTo_v1_3_0_prmValue (int index, float old)
{
    using namespace ParamData;

    if (! std::isfinite (old))
        return getParamDefaultValue (index);

    // Keep the int conversions below defined whatever the stored number.
    const auto clampedOld = juce::jlimit (-4.0f, 4.0f, old);
    const auto r = juce::roundToInt (clampedOld * 255.0f);

    // clang-format off
    switch (index)
    {
        case idEqMode:
            return old < 0.25f ? 0.0f : (old < 0.75f ? 2.0f : 1.0f);

        case idOutLevelL: case idOutLevelR:       return tableValue (outputLvlArray, r, 0.1);
        case idHpfFreqL: case idHpfFreqR:         return tableValue (hpf_HzArray, r);
        case idHpfResonanceL: case idHpfResonanceR: return r >= 156 ? (float) (r - 155) : 0.0f;
        case idLpfFreqL: case idLpfFreqR:         return tableValue (lpf_kHzArray, r, 1000.0);
        case idEq1FreqL: case idEq1FreqR:         return tableValue (eq1_HzArray, r);
        case idEq2FreqL: case idEq2FreqR:         return tableValue (eq2_HzArray, r);
        case idEq3FreqL: case idEq3FreqR:         return tableValue (eq3_HzArray, r);
        case idEq4FreqL: case idEq4FreqR:         return tableValue (eq4_HzArray, r);

        case idEq1GainL: case idEq1GainR: case idEq2GainL: case idEq2GainR:
        case idEq3GainL: case idEq3GainR: case idEq4GainL: case idEq4GainR:
        {
            const auto a = juce::jlimit (0, 250, (int) (clampedOld * 255.0f));

            if (a <= 25)
                return 0.1f * (float) (2 * a - 150);

            if (a <= 225)
                return 0.1f * (float) (a - 125);

            return 0.1f * (float) (2 * a - 350);
        }

        case idEq1BandwidthL: case idEq1BandwidthR: case idEq2BandwidthL: case idEq2BandwidthR:
        case idEq3BandwidthL: case idEq3BandwidthR: case idEq4BandwidthL: case idEq4BandwidthR:
            return tableValue (eq_QArray, r, 0.1);

        case idPulLoBoostL: case idPulLoBoostR: case idPulLoCutL: case idPulLoCutR:
        case idPulHiBoostL: case idPulHiBoostR: case idPulHiBoostBandwidthL: case idPulHiBoostBandwidthR:
            return tableValue (pulltec_GainArray, r, 0.1);

        case idPulLoFreqL: case idPulLoFreqR:     return tableValue (pulltec_LoFreqArray, r);
        case idPulHiBoostFreqL: case idPulHiBoostFreqR: return tableValue (pulltec_HiBoostFreqArray, r);
        case idPulHiCutL: case idPulHiCutR:       return r >= 228 ? tableValue (pulltec_HiCutGainArray, juce::jmin (r, 255) - 228, 0.1)
                                                                   : tableValue (pulltec_HiCutGainArray, 0, 0.1);
        case idPulHiCutFreqL: case idPulHiCutFreqR: return tableValue (pulltec_HiCutFreqArray, r);
        default: break;
    }
    // clang-format on

    if (index >= 0 && index < idSnapshot && paramKindArray[index] == kindSwitch)
        return (float) juce::roundToInt (clampedOld);

    return old;
}

} // namespace StateTree
