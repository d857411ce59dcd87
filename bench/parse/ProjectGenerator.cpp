/*
 * Builds a synthetic project file in memory. A Writer collects text lines in order, each helper
 * appending one whole block with its nested BkRect, Text, Cmd and ButtonState blocks. bytes()
 * joins them with CR LF and encodes them as GBK. generate() writes the node lists and signal
 * groups, then a UI block of pages filled with widgets, then a Language block. Every value comes
 * from the scale and loop counters, so output depends on nothing else.
 */
#include "ProjectGenerator.h"

#include <QString>
#include <QStringList>
#include <QTextCodec>

namespace
{

// Holds the file as a flat list of lines; each helper closes every block it opens, but the Page,
// Time and UI blocks opened in generate() must be closed there by hand.
class Writer
{
public:
    void line(const QString &text) { lines_.append(text); }
    void lines(std::initializer_list<QString> list)
    {
        for (const QString &l : list)
            lines_.append(l);
    }
    // join() puts CR LF only between lines, so one more is appended to end the last line too;
    // every line, including the final "}", ends with CR LF.
    QByteArray bytes() const
    {
        return QTextCodec::codecForName("GBK")->fromUnicode(lines_.join(QStringLiteral("\r\n")) +
                                                            QStringLiteral("\r\n"));
    }

    // Pos is written as x,y,WxH, e.g. bkRect(200, 100, 180, 80, 1) gives "Pos=200,100,180x80", and
    // the picture name follows the mode, here "Pic=bk1.png".
    void bkRect(int x, int y, int w, int h, int mode)
    {
        lines({QStringLiteral("BkRect{"), QStringLiteral("Pos=%1,%2,%3x%4").arg(x).arg(y).arg(w).arg(h),
               QStringLiteral("Mode=%1").arg(mode), QStringLiteral("Pic=bk%1.png").arg(mode),
               QStringLiteral("EgWidth=1"), QStringLiteral("EgClr=88,199,238"),
               QStringLiteral("Clr=16,40,72"), QStringLiteral("Clr2=8,20,36"), QStringLiteral("Trans=90"),
               QStringLiteral("Layer=0"), QStringLiteral("}")});
    }
    // The box is always 300x40 at the given offset; t may be empty, as in the Time block and the
    // unlabelled button states, giving the line "Text=".
    void text(int x, int y, const QString &t)
    {
        lines({QStringLiteral("Text{"), QStringLiteral("Pos=%1,%2,300x40").arg(x).arg(y),
               QStringLiteral("Clr=113,244,248"), QStringLiteral("Align=1"), QStringLiteral("Layer=0"),
               QStringLiteral("Text=%1").arg(t), QStringLiteral("Font=Arial"), QStringLiteral("Angle=0"),
               QStringLiteral("TextH=24"), QStringLiteral("}")});
    }
    // Every command goes to the same host and port with Hex=1, even when data is a text such as
    // "{SetAoVolume;&value}".
    void cmd(const QString &data)
    {
        lines({QStringLiteral("Cmd{"), QStringLiteral("IP=192.168.1.64"), QStringLiteral("Port=16457"),
               QStringLiteral("Tcp=0"), QStringLiteral("Hex=1"), QStringLiteral("Time=100"),
               QStringLiteral("IPStr=192.168.1.64"), QStringLiteral("Key="),
               QStringLiteral("Data=%1").arg(data), QStringLiteral("}")});
    }
    // The command's last byte field is the state id padded to two digits, so id 1 gives "A5 01 01
    // 5A".
    void state(int id, const QString &label, int x, int y)
    {
        lines({QStringLiteral("ButtonState{"), QStringLiteral("ID=%1").arg(id)});
        text(0, 0, label);
        bkRect(x, y, 200, 60, 1);
        cmd(QStringLiteral("A5 01 %1 5A").arg(id, 2, 10, QLatin1Char('0')));
        line(QStringLiteral("}"));
    }
    // Writes a two-state button whose states share one position and differ in label and command,
    // with the widget number n in both labels and in the UUID.
    void button(int n, int x, int y)
    {
        lines({QStringLiteral("Button{"), QStringLiteral("Layer=0"), QStringLiteral("UUID=btn%1").arg(n),
               QStringLiteral("TextEn=1"), QStringLiteral("Default=0"), QStringLiteral("PageSwitch=0"),
               QStringLiteral("Link=-1"), QStringLiteral("Mode=0"), QStringLiteral("LinkLayer=")});
        state(0, QStringLiteral("关 %1").arg(n), x, y);
        state(1, QStringLiteral("开 %1").arg(n), x, y);
        line(QStringLiteral("}"));
    }
    // Writes a 2x2 wall of four nodes. For k from 0 to 3, k/2 is the row and k%2 the column, so k
    // = 3 gives "NodeIP=1,1,10.1.(n%250).4" and "NodePos=1,1,1920,1080,1920x1080". n%250 keeps the
    // third octet within 0 to 249.
    void panel(int n, int x, int y)
    {
        lines({QStringLiteral("Panel{"), QStringLiteral("UUID=wall%1").arg(n), QStringLiteral("Mode=0"),
               QStringLiteral("Layer=0"), QStringLiteral("SceneEn=1"), QStringLiteral("PublishEn=0"),
               QStringLiteral("TopEn=0"), QStringLiteral("FreeEn=1"), QStringLiteral("DockEn=1"),
               QStringLiteral("OSDEn=1"), QStringLiteral("FullEn=1"), QStringLiteral("ToolBarEn=1"),
               QStringLiteral("Stream=0"), QStringLiteral("Size=3840x2160"), QStringLiteral("Scale=2x2"),
               QStringLiteral("Clone=-1")});
        for (int k = 0; k < 4; ++k)
            line(QStringLiteral("NodeIP=%1,%2,10.1.%3.%4").arg(k / 2).arg(k % 2).arg(n % 250).arg(k + 1));
        for (int k = 0; k < 4; ++k)
            line(QStringLiteral("NodePos=%1,%2,%3,%4,1920x1080")
                     .arg(k / 2)
                     .arg(k % 2)
                     .arg(k % 2 * 1920)
                     .arg(k / 2 * 1080));
        text(0, 0, QStringLiteral("墙 %1").arg(n));
        lines({QStringLiteral("Dock{"), QStringLiteral("Name=四分"),
               QStringLiteral("DockPos=0,0,1920x1080,1"), QStringLiteral("DockPos=1920,0,1920x1080,2"),
               QStringLiteral("DockPos=0,1080,1920x1080,3"), QStringLiteral("DockPos=1920,1080,1920x1080,4"),
               QStringLiteral("}")});
        lines({QStringLiteral("AudioArea{"), QStringLiteral("DockPos=0,0,3840x2160,10.1.0.100"),
               QStringLiteral("}")});
        bkRect(x, y, 800, 450, 0);
        lines({QStringLiteral("ToolBar{"), QStringLiteral("Size=40x40"), QStringLiteral("Mode=0"),
               QStringLiteral("Fix=1"), QStringLiteral("SelClr=19,248,58")});
        bkRect(0, 0, 400, 40, 0);
        // The first brace closes the ToolBar, the second the Panel.
        lines({QStringLiteral("}"), QStringLiteral("}")});
    }
    // Lists two neighbouring groups that wrap at groups, e.g. n = 5 with 100 groups gives
    // "GroupList=5,6" and n = 99 gives "99,0"; groups must be nonzero for the modulo.
    void preview(int n, int groups)
    {
        lines({QStringLiteral("Preview{"),
               QStringLiteral("Layer=0"),
               QStringLiteral("Mode=0"),
               QStringLiteral("UUID=pv%1").arg(n),
               QStringLiteral("WinNum=6"),
               QStringLiteral("WinOffset=10"),
               QStringLiteral("TextOffset=4"),
               QStringLiteral("TextOffsetX=0"),
               QStringLiteral("Padding=6,6,6,6"),
               QStringLiteral("TextH=18"),
               QStringLiteral("PosEn=1"),
               QStringLiteral("DragEn=1"),
               QStringLiteral("ScenePanel=-1"),
               QStringLiteral("SceneMatirx=-1"),
               QStringLiteral("TextClr=255,255,255"),
               QStringLiteral("ScrollW=6"),
               QStringLiteral("ScrollClr=88,199,238"),
               QStringLiteral("ScrollTrans=60"),
               QStringLiteral("AudioEn=0"),
               QStringLiteral("GroupList=%1,%2").arg(n % groups).arg((n + 1) % groups),
               QStringLiteral("Label{"),
               QStringLiteral("Size=160x36"),
               QStringLiteral("TextClr=113,244,248"),
               QStringLiteral("SelTextClr=228,180,31")});
        bkRect(240, 110, 1660, 220, 1);
        // Closes the Label block, then the Preview.
        lines({QStringLiteral("}"), QStringLiteral("}")});
    }
    // A slider holds a one-state button as its handle and ends with a volume command carrying
    // &value.
    void slider(int n)
    {
        lines({QStringLiteral("Slider{"), QStringLiteral("Layer=0"), QStringLiteral("Min=0"),
               QStringLiteral("Max=100"), QStringLiteral("Mode=0"), QStringLiteral("IP=192.168.1.71"),
               QStringLiteral("Text_en=1"), QStringLiteral("UUID=sl%1").arg(n),
               QStringLiteral("StartAngle=270"), QStringLiteral("TotalAngle=270")});
        text(0, -40, QStringLiteral("音量"));
        bkRect(240, 900, 600, 40, 0);
        lines({QStringLiteral("Button{"), QStringLiteral("Layer=0"), QStringLiteral("TextEn=0"),
               QStringLiteral("PageSwitch=0"), QStringLiteral("Mode=1")});
        state(0, QString(), 0, 0);
        line(QStringLiteral("}"));
        cmd(QStringLiteral("{SetAoVolume;&value}"));
        line(QStringLiteral("}"));
    }
    // The first command is the level query, naming the group and port for answers; the second is
    // the pattern its answers are read with.
    void listen(int n)
    {
        lines({QStringLiteral("Listen{"), QStringLiteral("Layer=0"), QStringLiteral("Min=0"),
               QStringLiteral("Max=100"), QStringLiteral("Mode=1"), QStringLiteral("IP=192.168.1.71"),
               QStringLiteral("UUID=lv%1").arg(n), QStringLiteral("Text_en=1")});
        text(0, -30, QStringLiteral("电平"));
        bkRect(900, 880, 40, 160, 1);
        cmd(QStringLiteral("{GetAoData;100;224.169.1.71,60008}"));
        cmd(QStringLiteral("{GetAoData;&value}"));
        line(QStringLiteral("}"));
    }
    // Writes an 8x8 matrix whose eight inputs and eight outputs all name one host, with a
    // two-state button and a toolbar.
    void matrix(int n)
    {
        lines({QStringLiteral("Matrix{"), QStringLiteral("Scale=8x8"), QStringLiteral("FullLine=1"),
               QStringLiteral("SpaceX=4"), QStringLiteral("SpaceY=4"), QStringLiteral("TextH=18"),
               QStringLiteral("TextClr=113,244,248"), QStringLiteral("EgWidth=1"),
               QStringLiteral("EgClr=88,199,238"), QStringLiteral("ToolBarEn=1"), QStringLiteral("SceneEn=1"),
               QStringLiteral("Layer=0"), QStringLiteral("UUID=mx%1").arg(n), QStringLiteral("YList{")});
        for (int k = 0; k < 8; ++k)
            line(QStringLiteral("192.168.1.81;输入 %1;%1;;;").arg(k + 1));
        lines({QStringLiteral("}"), QStringLiteral("XList{")});
        for (int k = 0; k < 8; ++k)
            line(QStringLiteral("192.168.1.81;输出 %1;%1;;;").arg(k + 1));
        line(QStringLiteral("}"));
        bkRect(1000, 170, 880, 520, 0);
        lines({QStringLiteral("Button{"), QStringLiteral("Layer=0"), QStringLiteral("TextEn=0"),
               QStringLiteral("PageSwitch=0"), QStringLiteral("Mode=0")});
        state(0, QString(), 0, 0);
        state(1, QString(), 0, 0);
        // The first brace closes the matrix's Button, the last one the Matrix.
        lines({QStringLiteral("}"), QStringLiteral("ToolBar{"), QStringLiteral("Size=40x40"),
               QStringLiteral("Mode=0"), QStringLiteral("Fix=1"), QStringLiteral("SelClr=19,248,58"),
               QStringLiteral("}"), QStringLiteral("}")});
    }
    void list(int n)
    {
        lines({QStringLiteral("List{"),
               QStringLiteral("Layer=0"),
               QStringLiteral("Align=1"),
               QStringLiteral("ItemH=50"),
               QStringLiteral("TextH=20"),
               QStringLiteral("ItemOffset=6"),
               QStringLiteral("Clr=16,40,72"),
               QStringLiteral("SelClr=30,90,150"),
               QStringLiteral("TextClr=113,244,248"),
               QStringLiteral("SelTextClr=255,255,255"),
               QStringLiteral("Trans=80"),
               QStringLiteral("SelTrans=100"),
               QStringLiteral("EgWidth=1"),
               QStringLiteral("EgClr=88,199,238"),
               QStringLiteral("PageSwitch=0"),
               QStringLiteral("GroupList=0,1"),
               QStringLiteral("UUID=ls%1").arg(n),
               QStringLiteral("PosEn=0"),
               QStringLiteral("ScrollW=6"),
               QStringLiteral("ScrollClr=88,199,238"),
               QStringLiteral("ScrollTrans=60")});
        bkRect(20, 110, 200, 300, 0);
        line(QStringLiteral("}"));
    }
    // Links the search box to the preview UUID built from its own number n.
    void searchBox(int n)
    {
        lines({QStringLiteral("SearchBox{"), QStringLiteral("LinkUUID=pv%1").arg(n)});
        bkRect(1500, 900, 380, 44, 0);
        line(QStringLiteral("}"));
    }

private:
    QStringList lines_;
};

} // namespace

// Each unit of scale adds 1,000 signals, 100 groups and 50 pages; scale 2 gives 2,000 signals, 200
// groups and 100 pages.
QByteArray ProjectGenerator::generate(int scale)
{
    const int signalCount = 1000 * scale;
    const int groupCount = 100 * scale;
    const int pageCount = 50 * scale;
    Writer w;
    w.line(QStringLiteral("CustomID=BENCH"));
    w.line(QStringLiteral("TransmitNodes{"));
    for (int i = 0; i < 10 * scale; ++i)
        w.line(QStringLiteral("4,10.9.%1.%2-0,rtsp://a,rtsp://b,10.8.0.%3")
                   .arg(i / 200)
                   .arg(i % 200 + 1)
                   .arg(i / 4 + 1));
    w.line(QStringLiteral("}"));
    w.line(QStringLiteral("InNodes{"));
    for (int i = 0; i < signalCount; ++i) {
        const QString id = QStringLiteral("10.%1.%2.%3-0").arg(i / 60000).arg(i / 250 % 240).arg(i % 250 + 1);
        w.line(QStringLiteral("%1,信号 %2,udp://224.168.%3.%4:30010,udp://224.168.%3.%4:30011,224.168.2.2:%5")
                   .arg(id)
                   .arg(i)
                   .arg(i / 250 % 240)
                   .arg(i % 250 + 1)
                   .arg(30000 + i % 30000));
    }
    w.line(QStringLiteral("}"));
    w.line(QStringLiteral("MultiInNodes{"));
    // Each entry pairs two consecutive hosts; at i = 249 the second wraps to host 1 because (i +
    // 1) % 250 is 0.
    for (int i = 0; i < 20 * scale; ++i)
        w.line(QStringLiteral("multi %1,10.0.0.%2-0|10.0.0.%3-0,10.0.1.%2-0|10.0.1.%3-0")
                   .arg(i)
                   .arg(i % 250 + 1)
                   .arg((i + 1) % 250 + 1));
    w.line(QStringLiteral("}"));
    for (int g = 0; g < groupCount; ++g) {
        QStringList ids;
        // Group g takes signals g*10 to g*10+9, with ids built by the InNodes formula. Ten per
        // group over 100 groups a unit covers the 1,000 signals a unit exactly once.
        for (int k = 0; k < 10; ++k) {
            const int i = (g * 10 + k) % signalCount;
            ids.append(QStringLiteral("10.%1.%2.%3-0").arg(i / 60000).arg(i / 250 % 240).arg(i % 250 + 1));
        }
        // MultiList cycles through 0 to 19, all within the 20*scale MultiInNodes entries even at
        // scale 1.
        w.lines({QStringLiteral("SignalGroup{"), QStringLiteral("Name=组 %1").arg(g),
                 QStringLiteral("SignalID=%1").arg(ids.join(QLatin1Char(','))),
                 QStringLiteral("MultiList=%1").arg(g % 20), QStringLiteral("}")});
    }
    // Opens the UI block, closed after the last page; its first child is a full-screen background.
    w.lines({QStringLiteral("UI{"), QStringLiteral("UISize=1920x1080"), QStringLiteral("SysEn=7")});
    w.bkRect(0, 0, 1920, 1080, 1);
    // Numbers every widget with a UUID across all pages, 23 a page, so page p starts at n = 23 *
    // p; searchBox and matrix each take one.
    int n = 0;
    for (int p = 0; p < pageCount; ++p) {
        w.lines({QStringLiteral("Page{"), QStringLiteral("ID=%1").arg(p + 1),
                 QStringLiteral("Name=页面 %1").arg(p)});
        // 40 widgets a page.
        for (int k = 0; k < 8; ++k)
            w.bkRect(k * 200, 100, 180, 80, k % 4);
        for (int k = 0; k < 8; ++k)
            w.text(k * 200, 200, QStringLiteral("文字 %1").arg(k));
        // The Time block nests an empty text near the top right and is closed by hand.
        w.lines({QStringLiteral("Time{"), QStringLiteral("Type=2")});
        w.text(1600, 20, QString());
        w.line(QStringLiteral("}"));
        for (int k = 0; k < 2; ++k)
            w.panel(n++, k * 900, 300);
        for (int k = 0; k < 2; ++k)
            w.preview(n++, groupCount);
        for (int k = 0; k < 12; ++k)
            w.button(n++, k % 6 * 220, 700 + k / 6 * 100);
        for (int k = 0; k < 2; ++k)
            w.slider(n++);
        w.searchBox(n++);
        for (int k = 0; k < 2; ++k)
            w.listen(n++);
        w.matrix(n++);
        w.list(n++);
        w.line(QStringLiteral("}"));
    }
    w.line(QStringLiteral("}"));
    w.line(QStringLiteral("Language{"));
    // The language table stays at 50 entries whatever the scale.
    for (int i = 0; i < 50; ++i)
        w.line(QStringLiteral("Text %1=文本 %1").arg(i));
    w.line(QStringLiteral("}"));
    return w.bytes();
}
