#include "LevelMeterItem.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGOpacityNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>

namespace
{

// A vertex colour as the scene graph's rectangles make it: premultiplied,
// each channel rounded to a byte.
QSGGeometry::ColoredPoint2D vertexAt(float x, float y, const QColor &color)
{
    qreal r, g, b, a;
    color.getRgbF(&r, &g, &b, &a);
    QSGGeometry::ColoredPoint2D p;
    p.set(x, y, uchar(qRound(r * a * 255)), uchar(qRound(g * a * 255)), uchar(qRound(b * a * 255)),
          uchar(qRound(a * 255)));
    return p;
}

// The colour at share t (0 to 1) of a gradient from `from` to `to`, in
// premultiplied bytes interpolated as the pipeline interpolates between
// the two ends.
QSGGeometry::ColoredPoint2D gradientVertexAt(float x, float y, const QColor &from, const QColor &to, float t)
{
    const QSGGeometry::ColoredPoint2D a = vertexAt(x, y, from);
    const QSGGeometry::ColoredPoint2D b = vertexAt(x, y, to);
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](uchar p, uchar q) { return uchar(qRound(p * (1 - t) + q * t)); };
    QSGGeometry::ColoredPoint2D p;
    p.set(x, y, mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
    return p;
}

QSGGeometryNode *colouredNode()
{
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

// The frame: the ring between the meter's rectangle and the same inset by
// the border's width, or nothing.
void updateFrame(QSGGeometryNode *node, const QColor &color, double borderWidth, double dpr, float w, float h)
{
    QSGGeometry *g = node->geometry();
    // A border is drawn only with a visible colour and a width of at least
    // one pixel, rounded to whole device pixels, and at most half the
    // meter's narrower side.
    if (color.alpha() == 0 || qRound(borderWidth) < 1 || w <= 0 || h <= 0) {
        g->allocate(0);
        node->markDirty(QSGNode::DirtyGeometry);
        return;
    }
    const float pen = std::min(std::min(w, h) * 0.5f, float(qRound(borderWidth * dpr) / dpr));
    g->allocate(10);
    QSGGeometry::ColoredPoint2D *v = g->vertexDataAsColoredPoint2D();
    const float ox[] = {0, w, w, 0};
    const float oy[] = {0, 0, h, h};
    const float ix[] = {pen, w - pen, w - pen, pen};
    const float iy[] = {pen, pen, h - pen, h - pen};
    for (int i = 0; i <= 4; ++i) {
        v[2 * i] = vertexAt(ox[i % 4], oy[i % 4], color);
        v[2 * i + 1] = vertexAt(ix[i % 4], iy[i % 4], color);
    }
    node->markDirty(QSGNode::DirtyGeometry);
}

} // namespace

LevelMeterItem::LevelMeterItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

double LevelMeterItem::visualPositionOf(double value, double min, double max)
{
    if (std::isnan(value) || std::isnan(min) || std::isnan(max) || max == min)
        return 0;
    return (value - min) / (max - min);
}

double LevelMeterItem::barLengthOf(double position, double meterLength)
{
    if (!std::isfinite(position) || position <= 0)
        return 0;
    return std::min(position, 2.0) * meterLength;
}

QRectF LevelMeterItem::barRectOf(int mode, double barLength, double width, double height)
{
    if (mode == 2 || !(barLength > 0))
        return {};
    if (mode == 0)
        return {0, 0, barLength, height};
    return {0, height - barLength, width, barLength};
}

QRectF LevelMeterItem::barAreaOf(int mode, double barLength, double width, double height)
{
    if (mode == 0)
        return {0, 0, std::max(width, barLength), height};
    const double length = std::max(height, barLength);
    return {0, height - length, width, length};
}

void LevelMeterItem::setMode(int mode)
{
    if (mode == mode_)
        return;
    const QRectF bar = barRect();
    mode_ = mode;
    emit modeChanged();
    readingMoved(false, bar);
}

void LevelMeterItem::setMin(double min)
{
    if (min == min_)
        return;
    const QRectF bar = barRect();
    min_ = min;
    emit minChanged();
    readingMoved(true, bar);
}

void LevelMeterItem::setMax(double max)
{
    if (max == max_)
        return;
    const QRectF bar = barRect();
    max_ = max;
    emit maxChanged();
    readingMoved(true, bar);
}

// Every reading counts, the same as the last one too: a caption that shows
// the reading in its range shows it from the first reading on.
void LevelMeterItem::setValue(double value)
{
    const QRectF bar = barRect();
    value_ = value;
    emit valueChanged();
    readingMoved(true, bar);
}

void LevelMeterItem::readingMoved(bool shareMoved, const QRectF &oldBar)
{
    // Told at every reading and change of the range, whether the share
    // moved or not.
    if (shareMoved)
        emit visualPositionChanged();
    if (barRect() != oldBar) {
        emit barChanged();
        update();
    }
}

void LevelMeterItem::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        emit barChanged();
    // The bar's ends are cut to the window's pixels where the meter stands
    // (pixelClip): drawn again when it moves. After a move of a page under
    // it, the cut follows when the bar next changes.
    update();
}

void LevelMeterItem::lookMoved()
{
    emit lookChanged();
    update();
}

template <typename T> void LevelMeterItem::setLook(T &member, const T &value)
{
    if (value == member)
        return;
    member = value;
    lookMoved();
}

void LevelMeterItem::setFrameColor(const QColor &color)
{
    setLook(frameColor_, color);
}

void LevelMeterItem::setFrameWidth(double width)
{
    setLook(frameWidth_, width);
}

void LevelMeterItem::setBarStyle(int style)
{
    setLook(barStyle_, style);
}

void LevelMeterItem::setBarColor(const QColor &color)
{
    setLook(barColor_, color);
}

void LevelMeterItem::setBarColor2(const QColor &color)
{
    setLook(barColor2_, color);
}

void LevelMeterItem::setBarOpacity(double opacity)
{
    setLook(barOpacity_, opacity);
}

QRectF LevelMeterItem::pixelClip(const QRectF &rect, double dpr) const
{
    if (!window() || rect.isEmpty())
        return rect;
    // Snapped only where the item stands upright and unrotated in the
    // window, as a clip to a rectangle is there.
    const QTransform toScene = itemTransform(nullptr, nullptr);
    if (toScene.type() > QTransform::TxScale || toScene.m11() <= 0 || toScene.m22() <= 0)
        return rect;
    // The window's pixels count from its bottom edge.
    const double fullHeight = window()->height() * dpr;
    const QRectF s = toScene.mapRect(rect);
    const double left = qRound(s.left() * dpr) / dpr;
    const double right = qRound(s.right() * dpr) / dpr;
    const double top = (fullHeight - qRound(fullHeight - s.top() * dpr)) / dpr;
    const double bottom = (fullHeight - qRound(fullHeight - s.bottom() * dpr)) / dpr;
    return toScene.inverted().mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

// The node tree: the frame's geometry, then (painted over it) an opacity
// node holding the bar's geometry.
QSGNode *LevelMeterItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *frame = static_cast<QSGGeometryNode *>(old);
    if (!frame) {
        frame = colouredNode();
        auto *fade = new QSGOpacityNode;
        fade->appendChildNode(colouredNode());
        frame->appendChildNode(fade);
    }
    auto *fade = static_cast<QSGOpacityNode *>(frame->firstChild());
    auto *bar = static_cast<QSGGeometryNode *>(fade->firstChild());

    const float w = float(width());
    const float h = float(height());
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    updateFrame(frame, frameColor_, frameWidth_, dpr, w, h);

    fade->setOpacity(std::clamp(barOpacity_, 0.0, 1.0));
    QSGGeometry *g = bar->geometry();
    const QRectF shown = barArea() & pixelClip(barRect(), dpr);
    if (shown.isEmpty() || barStyle_ == NoFill) {
        g->allocate(0);
        bar->markDirty(QSGNode::DirtyGeometry);
        return frame;
    }
    g->allocate(4);
    QSGGeometry::ColoredPoint2D *v = g->vertexDataAsColoredPoint2D();
    const float x0 = float(shown.left());
    const float x1 = float(shown.right());
    const float y0 = float(shown.top());
    const float y1 = float(shown.bottom());
    const float xs[] = {x0, x0, x1, x1};
    const float ys[] = {y0, y1, y0, y1};
    if (barStyle_ == Solid) {
        for (int i = 0; i < 4; ++i)
            v[i] = vertexAt(xs[i], ys[i], barColor_);
    } else {
        // The gradient runs across the whole area the bar may fill, and
        // the bar shows the part of it the reading reaches.
        const QRectF area = barArea();
        const bool horizontal = barStyle_ == HorizontalGradient;
        const float start = float(horizontal ? area.left() : area.top());
        const float length = float(horizontal ? area.width() : area.height());
        for (int i = 0; i < 4; ++i) {
            const float at = horizontal ? xs[i] : ys[i];
            const float t = length > 0 ? (at - start) / length : 0;
            v[i] = gradientVertexAt(xs[i], ys[i], barColor_, barColor2_, t);
        }
    }
    bar->markDirty(QSGNode::DirtyGeometry);
    return frame;
}
