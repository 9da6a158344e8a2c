#pragma once

// The expected values that data/make_graph_vectors.py computes, with the
// record types its output uses.
namespace graph_test
{
struct ColumnLevel
{
    int column;
    float db;
};

struct ColumnLevels
{
    int column;
    float shelfDb, bellDb;
};

struct AuditionEdges
{
    const char* name;
    int audition, left, right;
};

struct BellHalfWidth
{
    float q, fractionOfWidth;
};

#include "data/GraphVectors.inc"
} // namespace graph_test
