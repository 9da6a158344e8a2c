#pragma once

#include <cstddef>

namespace juce
{

/** The stored outlines of one cell of the snapshot buttons' segment display:
    16 segment pieces and a decimal point, each in juce::Path's stored form
    (read with Path::loadPathFromData), and which pieces form each digit. */
namespace SnapshotDigitPaths
{
    struct Piece
    {
        const unsigned char* data;
        size_t size;
    };

    constexpr int numPieces = 17;
    constexpr int decimalPointPiece = 16; ///< drawn, never lit
    constexpr int maxLitPieces = 10;

    extern const Piece pieces[numPieces];

    /** For each digit 0 to 9, the indexes of its lit pieces, padded with -1. */
    extern const int litPieces[10][maxLitPieces];
} // namespace SnapshotDigitPaths

} // namespace juce
