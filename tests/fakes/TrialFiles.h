#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The two files the fake node serves in the first login of docs/setup.md,
// made at build time (kova_trial_files): the sample project with an account
// for the trial, its first signal on the fake node's address and a list of
// pictures, and a picture pack of those pictures, drawn here, one symbol
// and colour each, so that the menu and the wall toolbar show buttons one
// can tell apart. Not part of the product.
class TrialFiles
{
public:
    // The trial's account.
    static constexpr const char *user = "op";
    static constexpr const char *password = "pw";
    // The sample's first signal, and its id in the trial: an encoder at the
    // fake node's address, whose previews the node can send.
    static constexpr const char *sampleSignal = "192.168.1.51-0";
    static constexpr const char *trialSignal = "192.0.2.2-0";

    // The pictures the client's menu and wall toolbar ask the pack for, in
    // pack order.
    static QStringList pictureNames();
    // One of them as a PNG file; empty for another name.
    static QByteArray picture(const QString &name);
    // The pack: each picture as its 32-bit little-endian length and bytes.
    static QByteArray pack();
    // The project from the sample's bytes: the account's User block first,
    // the signal moved, the PicFiles block last; CR LF line ends.
    static QByteArray project(const QByteArray &sample);
    // Writes "config_host.cfg" and "pic.dat" into dir from the sample file;
    // false, with a line on the standard error, when it could not.
    static bool write(const QString &sampleFile, const QString &dir);
};
