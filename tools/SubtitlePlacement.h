#pragma once

#include "ModelRecords.h"

#include <QStringList>

// Which row of a wall panel shows a subtitle at a panel position, and where
// within that row. The rows are walked from the top, each as high as its
// first output's rectangle; the first row that still holds the remaining
// position is chosen. Entries beyond the panel's rectangle or address lists,
// and outputs without an address, are skipped (and logged).
class SubtitlePlacement
{
public:
    struct Row {
        bool found = false;
        int row = -1;
        int position = 0;      // the y position within the row
        QStringList addresses; // the row's outputs, column 0 first
    };

    static Row choose(const panel_data &panel, int y);
};
