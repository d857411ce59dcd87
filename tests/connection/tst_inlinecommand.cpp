/*
 * Table-driven tests of how InlineCommand::read parses a braced, semicolon-separated line. The
 * read table feeds well-formed, malformed, case-changed, padded and zero-byte-cut lines, and
 * checks framing, the core step, the panel id, the parameter list and whether a signal is emitted.
 * The everyCommand table sends each known command once with a fitting part count, and checks that
 * it is known, that its name matches the row's tag, and its step, signal and scene-save logging
 * flags. Both tables carry CoreStep values through QFETCH.
 */
#include "InlineCommand.h"

#include <QtTest>

// Lets CoreStep be a QTest column type; without it addColumn<S> and QFETCH of that column do not
// compile.
Q_DECLARE_METATYPE(InlineCommand::CoreStep)

// How an Inline command line is read and what the core does with it.
class TstInlineCommand : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void everyCommand_data();
    void everyCommand();
};

void TstInlineCommand::read_data()
{
    using S = InlineCommand::CoreStep;
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<S>("step");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QStringList>("params");

    QTest::newRow("clear") << QByteArray("{InlineClearPanel;3}") << true << S::SelectAndClear << "3" << true
                           << QStringList{"3"};
    QTest::newRow("refresh, no signal") << QByteArray("{InlineRefreshPanel;3}") << true << S::SelectAndRefresh
                                        << "3" << false << QStringList{"3"};
    QTest::newRow("subtitle asks its status") << QByteArray("{InlineEditSubTitle;2}") << true
                                              << S::SelectAndGetStatus << "2" << true << QStringList{"2"};
    // The part count includes the name: "{InlineScenesPolling;3;1}" has three parts and selects
    // the panel, while the next row's two parts give no step but still emit.
    QTest::newRow("polling with 3 parts selects") << QByteArray("{InlineScenesPolling;3;1}") << true
                                                  << S::SelectPanel << "3" << true << QStringList{"3", "1"};
    QTest::newRow("polling with 2 parts does not")
        << QByteArray("{InlineScenesPolling;3}") << true << S::None << "3" << true << QStringList{"3"};
    // For scene save two parts are enough to select the panel, unlike polling above.
    QTest::newRow("scene save with 2 parts selects") << QByteArray("{InlineSavePanelScene;4}") << true
                                                     << S::SelectPanel << "4" << true << QStringList{"4"};
    // With four parts (name, p, 4, 1) the signal is emitted; the three parts of the next row emit
    // nothing, and the first parameter is still the panel id.
    QTest::newRow("layer even count") << QByteArray("{InlineSetLayerVisible;p;4;1}") << true << S::None << "p"
                                      << true << QStringList{"p", "4", "1"};
    QTest::newRow("layer odd count") << QByteArray("{InlineSetLayerVisible;4;1}") << true << S::None << "4"
                                     << false << QStringList{"4", "1"};
    // The empty part between the two semicolons is dropped before the parameters are listed, so
    // they are only l and 2.
    QTest::newRow("empty parts dropped") << QByteArray("{InlineSwitchListGroup;l;;2}") << true << S::None
                                         << "l" << true << QStringList{"l", "2"};
    QTest::newRow("group switch with 2 parts")
        << QByteArray("{InlineSwitchPreviewGroup;l}") << true << S::None << "l" << false << QStringList{"l"};
    // Cut emits only with four parts, the name and three parameters, as the next row shows.
    QTest::newRow("cut needs 4") << QByteArray("{InlineSetPanelCut;1;2}") << true << S::None << "1" << false
                                 << QStringList{"1", "2"};
    QTest::newRow("cut with 4") << QByteArray("{InlineSetPanelCut;1;2;3}") << true << S::None << "1" << true
                                << QStringList{"1", "2", "3"};
    QTest::newRow("unknown") << QByteArray("{InlineUnknown;1}") << true << S::None << "1" << false
                             << QStringList{"1"};
    QTest::newRow("case-sensitive") << QByteArray("{inlineclearpanel;1}") << true << S::None << "1" << false
                                    << QStringList{"1"};
    // Braces with nothing inside are framed, but give an empty panel and no parameters.
    QTest::newRow("{}") << QByteArray("{}") << true << S::None << "" << false << QStringList();
    // A command that needs the panel id and has none does nothing.
    QTest::newRow("clear without panel")
        << QByteArray("{InlineClearPanel}") << true << S::None << "" << false << QStringList();
    // Parts that are all empty count as no panel, so the step is None.
    QTest::newRow("refresh without panel")
        << QByteArray("{InlineRefreshPanel;;}") << true << S::None << "" << false << QStringList();
    // Blanks around the line are trimmed, so the brace is not kept in the panel id.
    QTest::newRow("trailing blank") << QByteArray("{InlineClearPanel;3} ") << true << S::SelectAndClear << "3"
                                    << true << QStringList{"3"};
    // The CR LF is trimmed like a blank, so the closing brace still ends the frame.
    QTest::newRow("trailing CR LF") << QByteArray("{InlineClearPanel;3}\r\n") << true << S::SelectAndClear
                                    << "3" << true << QStringList{"3"};
    QTest::newRow("no braces") << QByteArray("InlineClearPanel;3") << false << S::None << "" << false
                               << QStringList();
    QTest::newRow("no closing brace")
        << QByteArray("{InlineClearPanel;3") << false << S::None << "" << false << QStringList();
    // The explicit length 25 keeps the zero byte and "junk" in the array: 20 characters up to the
    // brace, one zero, four junk. Reading stops at the zero, so the junk is never parsed.
    QTest::newRow("up to the first zero byte") << QByteArray("{InlineClearPanel;5}\0junk", 25) << true
                                               << S::SelectAndClear << "5" << true << QStringList{"5"};
}

void TstInlineCommand::read()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, framed);
    QFETCH(InlineCommand::CoreStep, step);
    QFETCH(QString, panel);
    QFETCH(bool, emitted);
    QFETCH(QStringList, params);
    const InlineCommand command = InlineCommand::read(line);
    QCOMPARE(command.framed, framed);
    QCOMPARE(command.step, step);
    // Rows whose line is not framed carry empty placeholders, so panel and params are checked only
    // for framed lines.
    if (framed) {
        QCOMPARE(command.panel(), panel);
        QCOMPARE(command.params(), params);
    }
    QCOMPARE(command.emitSignal, emitted);
}

// Each of the commands once, with parts that fit its count: the name is
// known, the core's step and the signal are that command's own.
void TstInlineCommand::everyCommand_data()
{
    using S = InlineCommand::CoreStep;
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<S>("step");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<bool>("logged");

    // Each row's line is "{" + name + params + "}", and the name doubles as the data tag that
    // everyCommand compares with command.name(). logged defaults to false; only the scene save row
    // sets it.
    const auto row = [](const char *name, const char *params, S step, bool emitted, bool logged = false) {
        QTest::newRow(name) << QByteArray("{") + name + params + "}" << step << emitted << logged;
    };
    row("InlineSetPanelDock", ";2;1", S::None, true);
    row("InlineScenesPolling", ";2;1", S::SelectPanel, true);
    row("InlineEditPanelDock", ";2", S::None, true);
    row("InlineSetPanelPredrawMode", ";2;1", S::None, true);
    row("InlinePublishPanelPredraw", ";2", S::None, true);
    row("InlineEditSubTitle", ";2", S::SelectAndGetStatus, true);
    row("InlineShowSubTitle", ";2;1", S::None, true);
    row("InlineRefreshPanel", ";2", S::SelectAndRefresh, false);
    row("InlineClearPanel", ";2", S::SelectAndClear, true);
    row("InlineShowPanelWindowDem", ";2;1", S::None, true);
    row("InlineSetLayerVisible", ";0;3;1", S::None, true);
    row("InlineSavePanelScene", ";2", S::SelectPanel, true, true);
    row("InlineClearPanelScenes", ";2", S::None, true);
    row("InlineDeletePanelScene", ";2;S", S::SelectPanel, true);
    row("InlineEditPanelScene", ";2;S", S::SelectPanel, true);
    row("InlineEditPanelScenePolling", ";2", S::None, true);
    row("InlineSwitchPreviewGroup", ";2;1", S::None, true);
    row("InlineSwitchListGroup", ";2;1", S::None, true);
    row("InlineSetPanelCut", ";2;3;4", S::None, true);
}

void TstInlineCommand::everyCommand()
{
    QFETCH(QByteArray, line);
    QFETCH(InlineCommand::CoreStep, step);
    QFETCH(bool, emitted);
    QFETCH(bool, logged);
    const InlineCommand command = InlineCommand::read(line);
    QVERIFY(command.framed);
    // The line is printed on failure, so an unknown command is named in the log.
    QVERIFY2(command.known, line.constData());
    QCOMPARE(command.name(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(command.step, step);
    QCOMPARE(command.emitSignal, emitted);
    QCOMPARE(command.logSceneSave, logged);
    // A step other than None acts on the panel, the first parameter, which every such row sets to
    // 2. The layer row's 0 is never checked here, because its step is None.
    if (step != InlineCommand::CoreStep::None)
        QCOMPARE(command.panel(), QStringLiteral("2"));
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TstInlineCommand)
#include "tst_inlinecommand.moc"
