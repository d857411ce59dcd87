/*
 * Turns the finished downloads into the model. The picture pack comes first: it is split into
 * length-prefixed pictures, and then the project file is requested. The project is checked before
 * anything else is done: its UI block and design size must be usable, and its input signals and
 * level meters must fit what the media side can open. Only then is the old project torn down and
 * the new one read, in this order: users, encryption flag, translations, the account check,
 * picture names, signals, multi-signals, groups and UI pages. Files go to the data directory by
 * atomic save; when writing fails, the data is used from memory only.
 */
#include "ProjectLoader.h"

#include "BodyIndex.h"
#include "DataFiles.h"
#include "InputLimits.h"
#include "Log.h"
#include "PackPictures.h"
#include "Project.h"
#include "ProjectText.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>

namespace
{

// The function tag carried by each log line of the loader.
const char *const kFn = "analyzFile";

// Log line numbers of the loader's messages.
enum : int {
    LogStart = 1530,
    LogNoRequest = 1533,
    LogPackSize = 1560,
    LogPictures = 1575,
    LogRejected = 1590,
    LogTeardown = 1600,
    LogUsers = 1640,
    LogEncrypt = 1648,
    LogAccount = 1660,
    LogPictureRefused = 1690,
    LogPictureWrite = 1695,
    LogSignals = 1760,
    LogMulti = 1790,
    LogGroupName = 1805,
    LogGroup = 1812,
    LogPages = 1840,
    LogDone = 1870,
    LogLinesCut = 1535,
    LogPictureTooLarge = 1576,
    LogNameCut = 1761,
    LogTilesCut = 1791,
    LogPicturesCut = 1577,
    LogPagesCut = 1841,
};

// The first signal of each id: groups and multi-signals resolve ids to it.
QHash<QString, int> firstSignalOfId(const QList<signal_data> &list)
{
    // Only the first index of an id is kept. With ids A, B, A the map is A→0 and B→1, so the
    // second A is never reached through it.
    QHash<QString, int> first;
    first.reserve(list.size());
    for (int i = 0; i < list.size(); ++i) {
        if (!first.contains(list.at(i).ip))
            first.insert(list.at(i).ip, i);
    }
    return first;
}

// Brace lines open or close a block and are never records. The capacity count and readSignals both
// skip them, so the number counted is the number of signals made.
bool hasBrace(QStringView line)
{
    return line.contains(QLatin1Char('{')) || line.contains(QLatin1Char('}'));
}

} // namespace

const QString ProjectLoader::PictureFile = QString::fromLatin1(DataFiles::pictureFile);
const QString ProjectLoader::ProjectFile = QString::fromLatin1(DataFiles::projectFile);

ProjectLoader::ProjectLoader(ProjectModel &model, LoaderDownload &download, LoaderAccount &account,
                             SettingsSave &settings, LoaderMedia &media, QObject *parent)
    : QObject(parent), model_(model), download_(download), account_(account), settings_(settings),
      media_(media), widgets_(model, media)
{
}

QString ProjectLoader::language(const QString &text) const
{
    return Project::language(model_.runLanguageMap, text);
}

ProjectLoader::Outcome ProjectLoader::handleDownload(const QByteArray &data, bool complete,
                                                     const QString &requestedFile)
{
    logLine(LogStart, kFn) << "<analyzFile start>" << (complete ? "true" : "false") << requestedFile
                           << data.size();
    // Only the file that was asked for is taken, and only while the request
    // stands: a stage changed meanwhile by a discovery answer must never make
    // a project file be stored and split as a picture pack.
    if (requestedFile != PictureFile && requestedFile != ProjectFile) {
        logLine(LogNoRequest, kFn) << "no download outstanding, dropped";
        return Outcome::Ignored;
    }
    if (!complete) {
        // The bytes up to the first zero byte, or all of them when there is none, are passed on as
        // the text of what is missing.
        const int zero = data.indexOf('\0');
        const QString missing = QString::fromLatin1(data.constData(), zero < 0 ? data.size() : zero);
        download_.requestMissing(requestedFile, missing);
        return Outcome::MissingAsked;
    }
    if (requestedFile == PictureFile) {
        loadPicturePack(data);
        // The project is requested after each pack, whether or not the pack was stored.
        download_.downloadFile(ProjectFile);
        return Outcome::PackLoaded;
    }
    return loadProject(data);
}

void ProjectLoader::loadPicturePack(const QByteArray &bytes)
{
    // A failed write does not stop the load: the pack is still split and used from memory.
    if (writeDataFile(dataDir_, PictureFile, bytes))
        logLine(LogPackSize, kFn) << "pic.dat size:" << bytes.size();
    else
        nothingKept();
    model_.picDataList.clear();
    bool cut = false;
    const QList<QByteArray> pictures = splitPack(bytes, &cut);
    // Kept for cutNotice, which is shown only once a project has loaded.
    picturesCut_ = cut;
    if (cut)
        logLine(LogPicturesCut, kFn) << "pictures cut: the pack holds more than"
                                     << InputLimits::maxPackPictures;
    for (const QByteArray &picture : pictures) {
        auto pic = QSharedPointer<pic_data>::create();
        // The place in the pack stays taken, so the names still match; a
        // picture too large to decode is kept out of the data directory.
        const QSize size = pictureSize(picture);
        if (size.width() > InputLimits::maxPictureSide || size.height() > InputLimits::maxPictureSide) {
            logLine(LogPictureTooLarge, kFn)
                << "picture" << model_.picDataList.size() << "of" << size.width() << "x" << size.height()
                << "refused, more than" << InputLimits::maxPictureSide << "pixels a side";
            // A refused picture keeps empty data; namePictures skips it, so it is neither served
            // nor written.
            pic->refused = true;
        } else {
            pic->data = picture;
        }
        model_.picDataList.append(pic);
    }
    logLine(LogPictures, kFn) << "pictures:" << model_.picDataList.size();
}

ProjectLoader::Outcome ProjectLoader::loadProject(const QByteArray &bytes)
{
    // A file of four bytes or fewer is dropped, with no message to the operator.
    if (bytes.size() <= 4)
        return Outcome::Ignored;

    QString text = ProjectText::decodeProject(bytes);
    const int cut = InputLimits::capLines(text);
    if (cut > 0)
        logLine(LogLinesCut, kFn) << cut << "lines longer than" << InputLimits::maxLineLength
                                  << "characters cut";
    const BodyIndex top(text);

    // Check the new project before the old one is torn down: without its UI
    // block or a design size the pages cannot be laid out, and the operator
    // is better served by the project they had.
    const QStringView ui = top.first(u"UI");
    const BodyIndex uiIndex(ui);
    // "1920x1080" gives 1920 x 1080. A missing or non-numeric part reads as 0, which falls below
    // the minimum and rejects the project.
    const QSize size = ui.isNull() ? QSize() : parseUiSize(uiIndex.value(u"UISize"));
    if (ui.isNull() || size.width() < InputLimits::minDesignSide ||
        size.height() < InputLimits::minDesignSide) {
        logLine(LogRejected, kFn) << "project without UI block or usable UISize"
                                  << (ui.isNull() ? QString() : uiIndex.value(u"UISize").left(64))
                                  << "kept the previous one";
        emit callLoginMsgError(language(QStringLiteral("Download resource failed, please reload!")));
        return Outcome::ProjectRejected;
    }
    // More input signals than preview receivers can be opened: refused
    // before anything is torn down, instead of failing half-way.
    if (top.count(u"InNodes") == 1) {
        const int capacity = media_.previewCapacity();
        int inputs = 0;
        for (const QString &line : ProjectText::splitLines(top.first(u"InNodes")))
            inputs += hasBrace(line) ? 0 : 1;
        if (inputs > capacity) {
            logLine(LogRejected, kFn) << "project of" << inputs << "input signals, at most" << capacity
                                      << "receivers can be opened; kept the previous one";
            emit callLoginMsgError(language(QStringLiteral("Download resource failed, please reload!")));
            return Outcome::ProjectRejected;
        }
    }

    // The same for level meters.
    const int meterCapacity = media_.meterCapacity();
    // Meters of the UI level itself, then of every Page body.
    int meters = WidgetParser::polledMeters(uiIndex);
    for (const QStringView page : uiIndex.bodies(u"Page"))
        meters += WidgetParser::polledMeters(BodyIndex(page));
    if (meters > meterCapacity) {
        logLine(LogRejected, kFn) << "project of" << meters << "level meters, at most" << meterCapacity
                                  << "can be polled; kept the previous one";
        emit callLoginMsgError(language(QStringLiteral("Download resource failed, please reload!")));
        return Outcome::ProjectRejected;
    }

    // Reached only when all three checks have passed; any rejection above leaves the previous
    // project untouched.
    teardown();
    // The file is written after teardown, so a failed write never restores anything; the new
    // project is simply read from memory.
    if (!writeDataFile(dataDir_, ProjectFile, bytes))
        nothingKept();

    readUsers(top);
    const QString encrypt = top.value(u"Encrypt");
    // Only the exact text "1" turns encryption on.
    model_.encryptFlag = encrypt == QLatin1String("1");
    logLine(LogEncrypt, kFn) << "encrypt" << encrypt;

    // The project's translation table: the operator reads it from the next
    // start on (this run keeps the table it started with, see
    // ProjectModel::runLanguageMap).
    const QStringView languageBlock = top.first(u"Language");
    // Without a Language block, the translation table stays as teardown left it: empty.
    if (!languageBlock.isNull())
        ProjectText::addLanguageLines(languageBlock, model_.languageMap);

    // A refusal returns with the model already torn down. Users, the flag and the translations are
    // filled, but there are no signals, groups or pages.
    const bool accepted = account_.checkAccount(settings_);
    if (!accepted) {
        logLine(LogAccount, kFn) << "account refused";
        emit callLoginMsgError(language(QStringLiteral("User or Password Error")));
        return Outcome::AccountRefused;
    }

    // Signals come before multi-signals and groups, because both resolve ids through
    // signalDataList.
    namePictures(top);
    readSignals(top);
    readMultiSignals(top);
    readGroups(top);

    model_.uiSize = size;
    readUi(uiIndex);

    user_data *user = model_.currentUser;
    // A user with an empty name and an empty password gets every page that was made, in project
    // order.
    if (user && user->name.isEmpty() && user->password.isEmpty()) {
        for (const page_data &page : qAsConst(model_.pageDataList))
            user->pageIds.append(page.id);
    }

    emit callQmlLogin(true);
    emit callQmlInitPanel();
    // The log is off by default: what was left out is told on screen.
    const QString notice = cutNotice();
    if (!notice.isEmpty())
        emit callLoginMsgError(notice);
    settings_.saveSettings();
    // Settings are saved and the camera tree requested only after a complete load.
    download_.requestCameraTree();
    logLine(LogDone, kFn) << "project loaded:" << model_.signalDataList.size() << "signals"
                          << model_.pageDataList.size() << "pages";
    return Outcome::ProjectLoaded;
}

void ProjectLoader::teardown()
{
    model_.currentUser = nullptr;
    model_.userDataList.clear();
    model_.pageDataList.clear();
    model_.panelDataList.clear();
    model_.groupDataList.clear();
    model_.multiSignalDataList.clear();
    model_.matrixDataList.clear();
    widgets_.meterTurns().drop();
    model_.listenDataList.clear();
    // Only the table for the next start is emptied; runLanguageMap keeps this run's translations.
    model_.languageMap.clear();
    logLine(LogTeardown, kFn) << "lists cleared";

    // Every preview receiver has ended before the store goes: they find
    // their records in it.
    media_.stopPreviews();
    model_.signalDataList.clear();
    logLine(LogTeardown, kFn) << "preview threads stopped";
    // Meters are stopped before the preview store is cleared and the meters are deleted.
    media_.stopMeters();
    media_.clearPreviewStore();
    media_.deleteMeters();
    logLine(LogTeardown, kFn) << "store cleared";
}

void ProjectLoader::readUsers(const BodyIndex &top)
{
    const QVector<QStringView> users = top.bodies(u"User");
    for (const QStringView body : users) {
        const BodyIndex k(body);
        user_data user;
        user.name = k.value(u"Name");
        user.password = k.value(u"Password");
        // PageList is split on '|' with empty pieces dropped: "p1||p2|" gives p1 and p2.
        user.pageIds = k.value(u"PageList").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        model_.userDataList.append(user);
    }
    logLine(LogUsers, kFn) << "users:" << users.size();
}

void ProjectLoader::namePictures(const BodyIndex &top)
{
    // The pages ask for the pack's pictures by name; they are served from
    // memory, whatever the data folder keeps of them.
    QHash<QString, QByteArray> named;
    // The guard publishes the named pictures on every return, including the early one. An empty
    // pack therefore replaces the served set with an empty one.
    const auto serve = qScopeGuard([&named] { PackPictures::replace(named); });
    if (model_.picDataList.isEmpty())
        return;
    // Names are paired with pictures by position. Surplus names are ignored, and a picture beyond
    // the list keeps the name it already had.
    const QStringList names = top.first(u"PicFiles").toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int k = 0; k < model_.picDataList.size(); ++k) {
        pic_data &pic = *model_.picDataList[k];
        if (k < names.size())
            pic.name = QString(names.at(k)).remove(QStringLiteral("\r\n"));
        if (pic.name.isEmpty() || pic.refused)
            continue;
        // An overlong name is cleared. An unsafe name below stays on the record, but it is not
        // served or written.
        if (pic.name.size() > InputLimits::maxNameLength) {
            logLine(LogPictureRefused, kFn) << "picture name of" << pic.name.size() << "characters refused";
            pic.name.clear();
            continue;
        }
        if (!isSafePictureName(pic.name)) {
            logLine(LogPictureRefused, kFn) << "picture name refused:" << pic.name;
            continue;
        }
        named.insert(pic.name, pic.data);
        // Each picture is stored under its own name; if that fails, it is still served from
        // memory.
        if (!writeDataFile(dataDir_, pic.name, pic.data))
            nothingKept();
    }
}

void ProjectLoader::readSignals(const BodyIndex &top)
{
    // Relays of camera previews: one per transmit node address.
    QList<transmit_data> relays;
    // Relay address to its place in relays, and each tile id to the first
    // relay that lists it.
    QHash<QString, int> relayOfAddress;
    QHash<QString, int> relayOfTile;
    if (top.count(u"TransmitNodes") == 1) {
        for (const QString &line : ProjectText::splitLines(top.first(u"TransmitNodes"))) {
            if (hasBrace(line))
                continue;
            const QStringList f = line.split(QLatin1Char(','));
            const QString relayIp = f.value(4);
            if (relayIp == QLatin1String("0.0.0.0"))
                continue;
            const QString tile = f.value(1).section(QLatin1Char('-'), 0, 0) + QStringLiteral("-IPC");
            const auto it = relayOfAddress.constFind(relayIp);
            int relay;
            if (it != relayOfAddress.constEnd()) {
                relay = it.value();
                relays[relay].ids.append(tile);
            } else {
                relay = relays.size();
                relayOfAddress.insert(relayIp, relay);
                // The first line for an address creates the relay, with field 0 as its mosaic
                // type; later lines for that address only add tiles.
                relays.append(transmit_data{{tile}, relayIp, f.value(0).toInt()});
            }
            // A relay earlier in the list keeps a tile that a later one lists too.
            const auto known = relayOfTile.constFind(tile);
            // Relays are numbered in order of first appearance, so the lowest index wins. A tile
            // listed by relay 1 and later again by relay 0 stays with relay 0.
            if (known == relayOfTile.constEnd() || known.value() > relay)
                relayOfTile.insert(tile, relay);
        }
    }

    if (top.count(u"InNodes") != 1)
        return;
    for (const QString &line : ProjectText::splitLines(top.first(u"InNodes"))) {
        if (hasBrace(line))
            continue;
        const QStringList f = line.split(QLatin1Char(','));
        signal_data signal;
        signal.ip = f.value(0);
        signal.name = cappedName(f.value(1));
        signal.url = f.value(2);
        signal.url2 = f.value(3);

        PreviewSetup setup;
        setup.signalId = signal.ip;
        const QString preview = f.value(4);
        const int colon = preview.indexOf(QLatin1Char(':'));
        setup.group = colon < 0 ? preview : preview.left(colon);
        setup.port = colon < 0 ? QString() : preview.mid(colon + 1);
        const int relayIndex = relayOfTile.value(signal.ip, -1);
        const transmit_data *relay = relayIndex < 0 ? nullptr : &relays.at(relayIndex);
        // Three cases. A signal with no relay previews from its own id. The first tile of a relay
        // opens the relay's mosaic. Any other tile of a relay falls through both branches, so its
        // setup stays as constructed.
        if (!relay) {
            setup.configured = true;
            setup.source = signal.ip;
        } else if (relay->ids.first() == signal.ip) {
            setup.configured = true;
            setup.mosaic = true;
            setup.mosaicIds = relay->ids;
            setup.mosaicType = relay->type;
            setup.source = relay->relayIp;
        }
        // The signal is recorded whatever createPreview returns; only hasPreview shows the
        // outcome.
        signal.hasPreview = media_.createPreview(setup);
        model_.signalDataList.append(signal);
    }
    // All store records exist now; the receivers may look theirs up.
    media_.startPreviews();
    logLine(LogSignals, kFn) << "InNodes end:" << model_.signalDataList.size();
}

void ProjectLoader::readMultiSignals(const BodyIndex &top)
{
    if (top.count(u"MultiInNodes") != 1)
        return;
    const QHash<QString, int> first = firstSignalOfId(model_.signalDataList);
    for (const QString &line : ProjectText::splitLines(top.first(u"MultiInNodes"))) {
        if (hasBrace(line))
            continue;
        // Empty fields are dropped before indexing, so part 0 is the name and each later part is
        // one row of ids separated by '|'.
        const QStringList parts = line.split(QLatin1Char(','), Qt::SkipEmptyParts);
        multi_signal_data multi;
        multi.name = cappedName(parts.value(0));
        multi.row = 0;
        // A window shows so many tiles at most: rows beyond are left out.
        for (int p = 1; p < parts.size(); ++p) {
            const QStringList ids = parts.at(p).split(QLatin1Char('|'), Qt::SkipEmptyParts);
            // Whole rows only. With a limit of 16 and rows of 5 ids, three rows (15 tiles) are
            // kept, because the fourth would make 20.
            if (multi.ip.size() + ids.size() > InputLimits::maxTilesPerWindow) {
                logLine(LogTilesCut, kFn) << "multi-signal" << multi.name << "cut to" << multi.row
                                          << "rows of at most" << InputLimits::maxTilesPerWindow << "tiles";
                break;
            }
            ++multi.row;
            // col takes the id count of the last row kept; rows of different lengths are not
            // checked against each other.
            multi.col = ids.size();
            for (const QString &id : ids) {
                // An unknown id still takes a cell, as placeholders, so the cells stay in row
                // order.
                const int index = first.value(id, -1);
                if (index < 0) {
                    multi.ip.append(QStringLiteral("0.0.0.0"));
                    multi.url.append(QStringLiteral("url://"));
                    multi.url2.append(QStringLiteral("url://"));
                } else {
                    const signal_data &s = model_.signalDataList.at(index);
                    multi.ip.append(s.ip);
                    multi.url.append(s.url);
                    multi.url2.append(s.url2);
                }
            }
        }
        model_.multiSignalDataList.append(multi);
    }
    logLine(LogMulti, kFn) << "MultiInNodes end:" << model_.multiSignalDataList.size();
}

void ProjectLoader::readGroups(const BodyIndex &top)
{
    const QHash<QString, int> first = firstSignalOfId(model_.signalDataList);
    for (const QStringView body : top.bodies(u"SignalGroup")) {
        const BodyIndex k(body);
        group_data group;
        group.name = cappedName(k.value(u"Name"));
        logLine(LogGroupName, kFn) << group.name;
        // Unknown ids are dropped, and a repeated id resolves to the same first signal each time.
        for (const QString &id : k.value(u"SignalID").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int index = first.value(id, -1);
            if (index >= 0)
                group.signalIndexes.append(index);
        }
        for (const QString &n : k.value(u"MultiList").split(QLatin1Char(','), Qt::SkipEmptyParts))
            group.multiIndexes.append(n.toInt());
        model_.groupDataList.append(group);
        logLine(LogGroup, kFn) << "file new_group<<" << group.name << group.signalIndexes
                               << group.multiIndexes;
    }
}

void ProjectLoader::readUi(const BodyIndex &k)
{
    // SysEn reads as 0 when it is missing or not a number.
    emit callQmlLoad(true, k.value(u"SysEn").toInt());
    // Index -1 parses the widgets of the UI level itself; pages pass their own index below.
    widgets_.analyzWidgetFromStr(-1, k);
    const QVector<QStringView> pages = k.bodies(u"Page");
    logLine(LogPages, kFn) << "Page:" << pages.size();
    if (pages.size() > InputLimits::maxPages)
        logLine(LogPagesCut, kFn) << "pages cut:" << pages.size() << "in the project, at most"
                                  << InputLimits::maxPages << "made";
    const int made = std::min<int>(pages.size(), InputLimits::maxPages);
    // Set on every load: 12 pages with a limit of 10 make 10 and record 2.
    pagesCut_ = pages.size() - made;
    for (int i = 0; i < made; ++i) {
        const BodyIndex p(pages.at(i));
        page_data page;
        page.id = p.value(u"ID");
        page.name = cappedName(p.value(u"Name"));
        emit callQmlCreatePage(page.id);
        model_.pageDataList.append(page);
        widgets_.analyzWidgetFromStr(i, p);
    }
}

QString ProjectLoader::cutNotice() const
{
    QStringList parts;
    if (pagesCut_ > 0)
        parts << language(QStringLiteral("Pages left out:")) + QStringLiteral(" %1").arg(pagesCut_);
    if (picturesCut_)
        parts << language(QStringLiteral("Pictures left out after the first")) +
                     QStringLiteral(" %1").arg(InputLimits::maxPackPictures);
    // For example: "Pages left out: 2; Pictures left out after the first N", each part translated
    // on its own.
    return parts.join(QStringLiteral("; "));
}

QList<QByteArray> ProjectLoader::splitPack(const QByteArray &pack, bool *cut)
{
    QList<QByteArray> pictures;
    qsizetype pos = 0;
    if (cut)
        *cut = false;
    // A tail shorter than a length header is ignored.
    while (pack.size() - pos >= 4) {
        // The cap is checked before reading the next header, so a pack with exactly the cap is not
        // marked as cut.
        if (pictures.size() == InputLimits::maxPackPictures) {
            if (cut)
                *cut = true;
            break;
        }
        const qint32 length = ProjectText::bytesToInt(pack.mid(pos, 4));
        pos += 4;
        // A length running past the end stops the split; the pictures before it are kept.
        if (length > pack.size() - pos)
            break; // overruns the pack: it ends here
        pictures.append(pack.mid(pos, length));
        pos += length;
    }
    return pictures;
}

bool ProjectLoader::isSafePictureName(const QString &name)
{
    // "." and any name containing ".." are refused, as are separators, ':', control characters and
    // DEL below.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return false;
    }
    // The client's own files in the data directory.
    static const QStringList own{PictureFile, ProjectFile, QString::fromLatin1(DataFiles::settingsFile)};
    // Compared without case, so a picture named "PIC.DAT" style can never take the place of the
    // client's own files.
    return !own.contains(name, Qt::CaseInsensitive);
}

QSize ProjectLoader::pictureSize(const QByteArray &picture)
{
    QBuffer buffer;
    buffer.setData(picture);
    // QBuffer does not copy the array; QImageReader reads only as much as it needs for the size.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

QString ProjectLoader::cappedName(const QString &name)
{
    bool cut = false;
    const QString capped = InputLimits::cappedName(name, &cut);
    if (cut)
        logLine(LogNameCut, kFn) << "name of" << name.size() << "characters cut to"
                                 << InputLimits::maxNameLength;
    return capped;
}

QSize ProjectLoader::parseUiSize(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char('x'));
    return QSize(parts.value(0).toInt(), parts.value(1).toInt());
}

void ProjectLoader::nothingKept()
{
    // Logged at most once per loader, and never when no data directory is set, since then nothing
    // is meant to be kept.
    if (dataDir_.isEmpty() || toldNothingKept_)
        return;
    toldNothingKept_ = true;
    logLine(LogPictureWrite, kFn)
        << "the data folder" << dataDir_
        << "cannot be written: the picture pack and the project are used from memory,"
           " nothing is kept for the next start";
}

bool ProjectLoader::writeDataFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    if (dir.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // previous file whole.
    QSaveFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Readable and writable by the owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray ProjectLoader::sampleProject()
{
    QFile file(QStringLiteral(":/config.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    // Stored with CR LF; a checkout that turned them into LF still loads.
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}
