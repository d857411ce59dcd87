// Makes the fake node's files for the first login of docs/setup.md:
//   kova_trial_files <the sample project> <folder>
// writes <folder>/config_host.cfg and <folder>/pic.dat (TrialFiles).
#include "TrialFiles.h"

#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kova_trial_files <sample project> <folder>\n");
        return 2;
    }
    return TrialFiles::write(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
