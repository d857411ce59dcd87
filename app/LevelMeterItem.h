#pragma once

#include <QColor>
#include <QQuickItem>
#include <QRectF>

// A level meter's frame and bar, drawn by the item itself: a page may hold a
// thousand meters, made and destroyed at every login and logout, and each
// frame syncs and draws every item they hold.
//
// The frame is the border of the meter's own rectangle (the fill stays
// transparent). The bar grows with the reading's share of [min, max]: in mode
// 0 from the left edge to the right, in mode 2 not at all, in any other mode
// from the bottom edge up. A reading past max draws past the meter, but the
// bar stops at twice the meter's length. Its look is a solid colour, a
// gradient from barColor at its top (or left) to barColor2 at its bottom (or
// right) across the area it may fill, or none (a picture bar is drawn by
// other items, clipped to barRect()), at barOpacity.
class LevelMeterItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(double min READ min WRITE setMin NOTIFY minChanged)
    Q_PROPERTY(double max READ max WRITE setMax NOTIFY maxChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double visualPosition READ visualPosition NOTIFY visualPositionChanged)
    Q_PROPERTY(double meterLength READ meterLength NOTIFY barChanged)
    Q_PROPERTY(double barLength READ barLength NOTIFY barChanged)
    Q_PROPERTY(QRectF barRect READ barRect NOTIFY barChanged)
    Q_PROPERTY(QRectF barArea READ barArea NOTIFY barChanged)
    Q_PROPERTY(QColor frameColor READ frameColor WRITE setFrameColor NOTIFY lookChanged)
    Q_PROPERTY(double frameWidth READ frameWidth WRITE setFrameWidth NOTIFY lookChanged)
    Q_PROPERTY(int barStyle READ barStyle WRITE setBarStyle NOTIFY lookChanged)
    Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor NOTIFY lookChanged)
    Q_PROPERTY(QColor barColor2 READ barColor2 WRITE setBarColor2 NOTIFY lookChanged)
    Q_PROPERTY(double barOpacity READ barOpacity WRITE setBarOpacity NOTIFY lookChanged)

public:
    // How the bar is filled.
    enum BarStyle { Solid = 0, VerticalGradient = 1, HorizontalGradient = 2, NoFill = 3 };
    Q_ENUM(BarStyle)

    explicit LevelMeterItem(QQuickItem *parent = nullptr);

    int mode() const { return mode_; }
    void setMode(int mode);
    double min() const { return min_; }
    void setMin(double min);
    double max() const { return max_; }
    void setMax(double max);
    double value() const { return value_; }
    void setValue(double value);

    // The share of a reading: (value - min) / (max - min), not clamped; 0 for an empty range or when
    // any of the three is no number.
    static double visualPositionOf(double value, double min, double max);
    // The bar's length for a share of a meter of length meterLength: none
    // for a share that is no finite number or not above 0, at most twice the
    // meter's length.
    static double barLengthOf(double position, double meterLength);
    // The rectangle of a width x height meter that a bar of length barLength
    // covers in mode (empty for mode 2 or no bar).
    static QRectF barRectOf(int mode, double barLength, double width, double height);
    // The area a bar's gradient runs across: the meter, grown with a bar
    // longer than it.
    static QRectF barAreaOf(int mode, double barLength, double width, double height);

    double visualPosition() const { return visualPositionOf(value_, min_, max_); }
    // The meter's own length along its bar.
    double meterLength() const { return mode_ == 0 ? width() : height(); }
    double barLength() const { return barLengthOf(visualPosition(), meterLength()); }
    QRectF barRect() const { return barRectOf(mode_, barLength(), width(), height()); }
    QRectF barArea() const { return barAreaOf(mode_, barLength(), width(), height()); }

    QColor frameColor() const { return frameColor_; }
    void setFrameColor(const QColor &color);
    double frameWidth() const { return frameWidth_; }
    void setFrameWidth(double width);
    int barStyle() const { return barStyle_; }
    void setBarStyle(int style);
    QColor barColor() const { return barColor_; }
    void setBarColor(const QColor &color);
    QColor barColor2() const { return barColor2_; }
    void setBarColor2(const QColor &color);
    double barOpacity() const { return barOpacity_; }
    void setBarOpacity(double opacity);

signals:
    void modeChanged();
    void minChanged();
    void maxChanged();
    void valueChanged();
    // At every reading and every change of the range, whether the share
    // moved or not.
    void visualPositionChanged();
    void barChanged();
    void lookChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // Called after each change of mode, range or reading: tells who follows
    // the share (shareMoved: the range or the reading changed) or the bar,
    // and asks for a new frame when the bar moved.
    void readingMoved(bool shareMoved, const QRectF &oldBar);
    void lookMoved();
    // member set to value, and the look drawn again, when it differs.
    template <typename T> void setLook(T &member, const T &value);
    // rect, cut to whole pixels of the window as the scene graph cuts a
    // clip to a rectangle: a pixel is inside when the rounded clip edge is
    // past its left or lower edge. The bar is drawn as the clip of the area
    // it grows in to its share was: the same pixels at every reading.
    QRectF pixelClip(const QRectF &rect, double dpr) const;

    int mode_ = 0;
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
    QColor frameColor_;
    double frameWidth_ = 0;
    int barStyle_ = Solid;
    QColor barColor_ = Qt::white;
    QColor barColor2_ = Qt::white;
    double barOpacity_ = 1;
};
