/*
 * Picks the row of a wall panel that holds a subtitle's y position by subtracting row heights from
 * the top, and collects that row's output addresses in column order; a default Row with found
 * false means no row was chosen.
 */
#include "SubtitlePlacement.h"

#include "Log.h"

SubtitlePlacement::Row SubtitlePlacement::choose(const panel_data &panel, int y)
{
    Row chosen;
    const int rows = panel.splitSize.width();
    const int columns = panel.splitSize.height();
    if (rows <= 0 || columns <= 0)
        return chosen;
    int p = y;
    for (int r = 0; r < rows; ++r) {
        const int first = r * columns;
        if (first >= panel.nodePos.size()) {
            logLine(5571, "makeOSDImage") << "panel" << panel.id << "has no rectangle for row" << r;
            return chosen;
        }
        const int height = panel.nodePos.at(first).height();
        // The comparison is strict, so a position equal to the row height stays in this row: with
        // rows 1080 high, y 1500 gives row 1 at position 420, while y 1080 gives row 0 at position
        // 1080.
        if (p > height) {
            p -= height;
            continue;
        }
        chosen.found = true;
        chosen.row = r;
        chosen.position = p;
        for (int c = 0; c < columns; ++c) {
            const int k = first + c;
            const QString address = k < panel.nodeIp.size() ? panel.nodeIp.at(k).trimmed() : QString();
            if (address.isEmpty()) {
                logLine(5572, "makeOSDImage") << "panel" << panel.id << "output" << k << "has no address";
                continue;
            }
            chosen.addresses << address;
        }
        return chosen;
    }
    // Reached when y lies below the last row; unlike a missing rectangle, this case is not logged.
    return chosen;
}
