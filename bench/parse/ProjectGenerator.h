#pragma once

#include <QByteArray>

// Writes a large project file for the parse benchmark: per unit of scale
// about 1,000 input signals, 100 groups, 50 pages and 2,000 widgets of every
// kind, as GBK with CR LF. The same scale always gives the same bytes.
class ProjectGenerator
{
public:
    static QByteArray generate(int scale);
};
