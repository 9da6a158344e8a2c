/*
 * Rebuilds this plug-in's binary state tree from the pieces found in a host's preset container,
 * and writes values into the snapshot rows of a preset. parseVstPresetData finds the root's type,
 * splits the bytes before "SETTINGS" into regions that each start at a snapshot header, and scans
 * each region and then the settings with one FragmentScanner. Each scan function resets the
 * scanner's shared cursor and region end. Any failed read clears the scanner's ok flag and makes
 * the whole parse return an empty block. Otherwise rebuildTree writes a fresh tree from the values
 * read.
 */
#include "parameters/Preset.h"
#include <juce_data_structures/juce_data_structures.h>
#include <map>

namespace
{
/** A host container is searched for this many snapshot headers at most;
        a state has 32, so anything far beyond is not a state of ours. */
constexpr size_t maxScannedSnapshots = 256;

// Value markers of JUCE's binary value-tree form.
constexpr juce::uint8 markerInt = 1;
constexpr juce::uint8 markerBoolTrue = 2;
constexpr juce::uint8 markerBoolFalse = 3;
constexpr juce::uint8 markerDouble = 4;
constexpr juce::uint8 markerString = 5;

/** One serialised property value as found in the bytes. */
struct Field
{
    juce::uint8 size = 0; // the stored byte count n: marker plus payload
    juce::uint8 marker = 0;
    size_t payload = 0; // position of the first payload byte
};

// One automatable value read from a snapshot; the name is filled from ParamData::paramName, not
// from the bytes.
struct PARAM_DEF
{
    juce::String name;
    float value = 0.0f;
};

struct SNAPSHOT
{
    int number = 0;
    // Keyed by parameter index, so a repeated index keeps its last value, and rebuildTree writes
    // the entries in ascending index order.
    std::map<int, PARAM_DEF> params;
};

/**
        Recognises the pieces of a binary state tree inside bytes of unknown
        layout. Every operation checks its bounds; a failed one clears `ok`,
        which discards the whole scan.
    */
class FragmentScanner
{
public:
    // The scanner only points at the bytes, so they must outlive it.
    FragmentScanner (const juce::uint8* d, size_t n)
        : data (d)
        , size (n) {}

    static constexpr size_t npos = std::numeric_limits<size_t>::max();

    // Returns the first position in [from, end) where the bytes of text occur, with no terminator
    // required, or npos when there is none.
    size_t findBytes (const char* text, size_t from, size_t end) const
    {
        const auto length = std::strlen (text);

        for (auto p = from; p + length <= end; ++p)
            if (std::memcmp (data + p, text, length) == 0)
                return p;

        return npos;
    }

    // Like findBytes, but a zero byte must follow the text, so "PARAM" does not match the start of
    // "PARAM_ID"; the loop bound leaves room for that terminator.
    size_t findName (const char* text, size_t from, size_t end) const
    {
        const auto length = std::strlen (text);

        for (auto p = from; p + length < end; ++p)
            if (data[p + length] == 0 && std::memcmp (data + p, text, length) == 0)
                return p;

        return npos;
    }

    /** The next "PARAM" or "VPARAM" entry in one pass: searching for each
            name from the cursor would rescan the rest of the region once per
            entry when one of the two never occurs. */
    size_t findParamEntry (size_t from, size_t end) const
    {
        // "VPARAM" ends in "PARAM" plus its terminator, so one search finds both names. For
        // example, VPARAM at 100 gives PARAM at 101, and the 'V' at 100 makes this return 100.
        const auto p = findName ("PARAM", from, end);

        if (p != npos && p > from && data[p - 1] == 'V')
            return p - 1;

        return p;
    }

    // Consumes the text and its zero terminator at the cursor. A mismatch clears ok, after which
    // every checked read fails at once.
    void matchName (const char* text)
    {
        const auto length = std::strlen (text);

        if (ok && cursor + length < regionEnd && data[cursor + length] == 0
            && std::memcmp (data + cursor, text, length) == 0)
            cursor += length + 1;
        else
            ok = false;
    }

    /** Skips the property count 3 of an entry when it is present. */
    void skipThreePropertiesMark()
    {
        if (cursor + 2 <= regionEnd && data[cursor] == 1 && data[cursor + 1] == 3)
            cursor += 2;
    }

    // The expected layout is a byte 1, a count n, the marker, and then n - 1 payload bytes. For
    // example, bytes 1, 5, 1 at cursor c give size 5, the int marker, payload at c + 3, and a new
    // cursor at c + 7.
    Field readField()
    {
        Field field;

        if (! ok || cursor + 3 > regionEnd || data[cursor] != 1)
            return fail (Field {});

        field.size = data[cursor + 1];
        field.marker = data[cursor + 2];
        field.payload = cursor + 3;

        // A failed read hands back an empty field, never one whose payload
        // runs past the region.
        if (field.size < 1 || field.payload + (size_t) (field.size - 1) > regionEnd)
            return fail (Field {});

        cursor = field.payload + (size_t) (field.size - 1);
        return field;
    }

    int fieldToInt (const Field& field)
    {
        // An int needs four payload bytes, so the count, which includes the marker, must be at
        // least 5.
        if (! ok || field.marker != markerInt || field.size <= 4)
            return fail (0);

        return (int) juce::ByteOrder::littleEndianInt (data + field.payload);
    }

    double fieldToDouble (const Field& field)
    {
        // A double needs eight payload bytes, so the count must be at least 9.
        if (! ok || field.marker != markerDouble || field.size <= 8)
            return fail (0.0);

        // The 64-bit pattern is copied bit for bit into the double rather than converted.
        const auto bits = juce::ByteOrder::littleEndianInt64 (data + field.payload);
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    juce::String fieldToString (const Field& field)
    {
        if (! ok || field.marker != markerString)
            return fail (juce::String());

        const auto* text = reinterpret_cast<const char*> (data + field.payload);
        const auto available = (size_t) (field.size - 1);
        // The text ends at the first zero byte inside the payload, or at the payload's end if
        // there is none.
        const auto length = (size_t) (std::find (text, text + available, 0) - text);

        // Invalid UTF-8 fails the whole scan instead of yielding altered text.
        if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
            return fail (juce::String());

        return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length));
    }

    /** Ints, doubles, strings and bools; anything else is carried as void. */
    juce::var fieldToValue (const Field& field)
    {
        if (! ok)
            return {};

        switch (field.marker)
        {
        case markerString: return fieldToString (field);
        case markerDouble: return fieldToDouble (field);
        case markerInt: return fieldToInt (field);
        case markerBoolTrue: return true;
        case markerBoolFalse: return false;
        // An unknown marker gives void without clearing ok, so the entry is still kept.
        default: return {};
        }
    }

    /** The type of the root node: the printable text that ends just before
            the root's child count 33 ("!") in front of the first snapshot. */
    juce::String rootName() const
    {
        const auto bang = findBytes ("!SNAPSHOT", 0, size);

        if (bang == npos || bang == 0)
            return {};

        auto isPrintable = [] (juce::uint8 c) { return c >= 0x20 && c <= 0x7e; };
        auto i = (std::ptrdiff_t) bang - 1;

        // Walks back over the non-printable bytes between the root's name and the '!'.
        while (i >= 0 && ! isPrintable (data[i]))
            --i;

        // Then walks back over the printable run to find where the name starts.
        while (i >= 0 && isPrintable (data[i]))
            --i;

        const auto start = (size_t) (i + 1);
        auto end = start;

        // The name ends at its zero terminator, and never later than the '!'.
        while (end < bang && data[end] != 0)
            ++end;

        return juce::String (reinterpret_cast<const char*> (data + start), end - start);
    }

    // Compares 18 bytes starting at a; the caller keeps a + 18 within the bytes.
    bool startsSnapshot (size_t a) const
    {
        static const juce::uint8 header[] = { 'S', 'N', 'A', 'P', 'S', 'H', 'O', 'T', 0, 1, 1, 'S', 'N', 'A', 'P', '_', 'N', 'O' };
        return std::memcmp (data + a, header, sizeof (header)) == 0;
    }

    // Lets a read clear ok and return a neutral value in a single expression.
    template <typename T>
    T fail (T value)
    {
        ok = false;
        return value;
    }

    const juce::uint8* data;
    size_t size;
    // Cursor and region end are shared by every read and are set afresh by scanSnapshot and
    // scanSettings.
    size_t cursor = 0;
    size_t regionEnd = 0;
    bool ok = true;
};

// Reads the snapshot region [begin, end): the name, a two-byte count, SNAP_NO, and then every
// PARAM or VPARAM entry in order. Each entry needs NAME, PARAM_ID and VALUE in that order. Indexes
// outside the automatable range are dropped without failing. Returns false when any read failed.
bool scanSnapshot (FragmentScanner& s, size_t begin, size_t end, SNAPSHOT& snapshot)
{
    s.cursor = begin;
    s.regionEnd = end;
    s.matchName ("SNAPSHOT");

    if (! s.ok || s.cursor + 3 > end || s.data[s.cursor] != 1 || s.data[s.cursor + 1] != 1)
        return false;

    s.cursor += 2;
    s.matchName ("SNAP_NO");
    snapshot.number = s.fieldToInt (s.readField());

    while (s.ok && s.cursor < end)
    {
        const auto p = s.findParamEntry (s.cursor, end);

        if (p == FragmentScanner::npos)
            break;

        s.cursor = p;
        s.matchName (s.data[p] == 'V' ? "VPARAM" : "PARAM");
        s.skipThreePropertiesMark();
        s.matchName ("NAME");
        // The stored name is read only to move past it.
        s.readField();
        s.matchName ("PARAM_ID");
        const auto index = s.fieldToInt (s.readField());
        s.matchName ("VALUE");
        const auto value = s.fieldToDouble (s.readField());

        if (s.ok && juce::isPositiveAndBelow (index, ParamData::numAutomatableParams))
            snapshot.params[index] = { ParamData::paramName[index], (float) value };
    }

    return s.ok;
}

// Same entry pattern as scanSnapshot, but the region runs to the end of the bytes, and each value
// keeps its stored type through fieldToValue.
bool scanSettings (FragmentScanner& s, size_t settingsStart, std::map<int, juce::var>& values)
{
    s.cursor = settingsStart;
    s.regionEnd = s.size;
    s.matchName ("SETTINGS");

    while (s.ok)
    {
        const auto p = s.findName ("NA_PARAM", s.cursor, s.size);

        if (p == FragmentScanner::npos)
            break;

        s.cursor = p;
        s.matchName ("NA_PARAM");
        s.skipThreePropertiesMark();
        s.matchName ("NAME");
        s.readField();
        s.matchName ("PARAM_ID");
        const auto index = s.fieldToInt (s.readField());
        s.matchName ("VALUE");
        auto value = s.fieldToValue (s.readField());

        // Only the internal values a state can hold are kept.
        if (s.ok && juce::isPositiveAndBelow (index, ParamData::numNonAutomatableParams))
            values[index] = std::move (value);
    }

    return s.ok;
}

// Builds a new tree whose root type is rootName. It holds one SNAPSHOT child per scanned snapshot
// in the order found, then one SETTINGS child that is added even when no internal values were
// read. Entries read from VPARAM are written back as PARAM.
juce::MemoryBlock rebuildTree (const juce::String& rootName,
                               const std::vector<SNAPSHOT>& snapshots,
                               const std::map<int, juce::var>& internalValues)
{
    juce::ValueTree root { juce::Identifier (rootName) };

    for (const auto& snapshot : snapshots)
    {
        juce::ValueTree node ("SNAPSHOT");
        node.setProperty ("SNAP_NO", snapshot.number, nullptr);

        for (const auto& [index, param] : snapshot.params)
        {
            juce::ValueTree entry ("PARAM");
            entry.setProperty ("NAME", param.name, nullptr);
            entry.setProperty ("PARAM_ID", index, nullptr);
            entry.setProperty ("VALUE", (double) param.value, nullptr);
            node.appendChild (entry, nullptr);
        }

        root.appendChild (node, nullptr);
    }

    juce::ValueTree settings ("SETTINGS");

    for (const auto& [index, value] : internalValues)
    {
        juce::ValueTree entry ("NA_PARAM");
        entry.setProperty ("NAME", juce::String (ParamData::naParamName[index]), nullptr);
        entry.setProperty ("PARAM_ID", index, nullptr);
        entry.setProperty ("VALUE", value, nullptr);
        settings.appendChild (entry, nullptr);
    }

    root.appendChild (settings, nullptr);

    juce::MemoryBlock result;
    juce::MemoryOutputStream out (result, false);
    root.writeToStream (out);
    out.flush();
    return result;
}
} // namespace

juce::MemoryBlock CalvexaPreset::parseVstPresetData (const void* data, size_t size)
{
    // Inputs shorter than 16 bytes or above maxPresetFileBytes are refused before any scan.
    if (data == nullptr || size < 16 || size > (size_t) maxPresetFileBytes)
        return {};

    FragmentScanner s (static_cast<const juce::uint8*> (data), size);
    const auto rootName = s.rootName();

    // A tree needs a type; without one there is nothing a reader could use.
    if (rootName.isEmpty())
        return {};

    // Snapshot headers are searched only before the first "SETTINGS", so settings entries never
    // fall inside a snapshot region.
    const auto settingsStart = s.findBytes ("SETTINGS", 0, size);
    const auto areaEnd = settingsStart == FragmentScanner::npos ? size : settingsStart;

    std::vector<size_t> starts;

    // 18 is the length of the header that startsSnapshot compares; the bound keeps that comparison
    // inside the bytes.
    for (size_t a = 0; areaEnd >= 18 && a + 18 <= areaEnd; ++a)
    {
        if (s.startsSnapshot (a))
        {
            // Too many headers refuse the input rather than truncating the list.
            if (starts.size() == maxScannedSnapshots)
                return {};

            starts.push_back (a);
        }
    }

    std::vector<SNAPSHOT> snapshots (starts.size());

    // Each region ends at the next header, and the last one ends at areaEnd. For example, headers
    // at 40 and 300 with SETTINGS at 900 give [40, 300) and [300, 900). Bytes before the first
    // header are never scanned.
    for (size_t k = 0; k < starts.size(); ++k)
        if (! scanSnapshot (s, starts[k], k + 1 < starts.size() ? starts[k + 1] : areaEnd, snapshots[k]))
            return {};

    std::map<int, juce::var> internalValues;

    // Without a SETTINGS block, internalValues stays empty and the rebuilt tree gets an empty
    // SETTINGS node.
    if (settingsStart != FragmentScanner::npos && ! scanSettings (s, settingsStart, internalValues))
        return {};

    return rebuildTree (rootName, snapshots, internalValues);
}

juce::MemoryBlock CalvexaPreset::parseVstPreset (const juce::File& file)
{
    // The size is checked before loading, so an oversized file is never read into memory.
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return {};

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return {};

    return parseVstPresetData (bytes.getData(), bytes.getSize());
}

//==============================================================================
void CalvexaPreset::setValue (int snapshot, int id, float value) noexcept
{
    // Out-of-range indexes are ignored silently rather than reported.
    if (juce::isPositiveAndBelow (snapshot, numSnapshots) && juce::isPositiveAndBelow (id, ParamData::numAutomatableParams))
        snapshotRows[(size_t) snapshot][(size_t) id] = value;
}

void CalvexaPreset::setValueInEverySnapshot (int id, float value) noexcept
{
    // Going through setValue applies its range check to id for every snapshot.
    for (int snapshot = 0; snapshot < numSnapshots; ++snapshot)
        setValue (snapshot, id, value);
}
