#pragma once
// Large synthetic tables of every kind, for benchmarks and for bench/compare.sh:
// cells of typical lengths and forms, with Cyrillic text, so that every
// reader, writer and conversion does its usual work.

#include <string>

#include "shell/L_view.h"
#include "tables/container.h"
#include "tables/file_kind.h"

namespace orvanel {

// Lays out kind's columns and fills records rows, then the blank last row.
// The monster-list page has no writer; FillSyntheticGrid leaves it blank.
void FillSyntheticGrid(Grid& grid, const FileKind& kind, int records);

// The file a writer makes of FillSyntheticGrid's grid; for the monster-list
// page, a page of that many monsters, every third one Aggressive.
// With editEvery above 0, every editEvery-th record's column 1 ends in an
// extra '*', a second version of the table for comparing the two.
Bytes SyntheticTable(const FileKind& kind, int records, int editEvery = 0);

// A monster-list page as the site writes it; every aggressiveEvery-th
// monster is Aggressive, the others Passive (1: all Aggressive, 0: none).
Bytes SyntheticMonsterPage(int monsters, int aggressiveEvery);

}  // namespace orvanel
