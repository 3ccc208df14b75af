// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/scoreboxstyle.h"

#include "ui/draw/devicegrid.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ui {

namespace {

constexpr std::size_t kLooksKept = 4;
// What Fusion's panel does not show: the pointer over the box, and whether
// the focus came by keyboard. A press on the box or a pointer passing over it
// then draws no panel anew.
constexpr QStyle::State kUnseenStates = QStyle::State_MouseOver | QStyle::State_KeyboardFocusChange;
// Device pixels around the panel's own, for what an antialiased edge on a
// grid that is not whole reaches past them.
constexpr int kMargin = 2;

bool isFusion(const QStyle* style) {
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

} // namespace

ScoreBoxStyle::ScoreBoxStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QStyle* ScoreBoxStyle::forApplication() {
    static QPointer<ScoreBoxStyle> style;
    if (!isFusion(QApplication::style()))
        return nullptr;
    if (!style) {
        style = new ScoreBoxStyle;
        // Gone with the application, after every widget that used it.
        style->setParent(qApp);
    }
    return style;
}

void ScoreBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const QTransform toDevice = painter->deviceTransform();
    // Copied pixels match drawn ones only where the painter draws on the
    // device as it comes: unrotated, opaque, over what lies below.
    const bool copyable = element == PE_PanelLineEdit && frame && !option->rect.isEmpty() &&
                          toDevice.type() <= QTransform::TxScale &&
                          toDevice.m11() == toDevice.m22() && toDevice.m11() > 0 &&
                          painter->opacity() == 1 &&
                          painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!copyable) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const DeviceGrid grid = DeviceGrid::of(*painter);
    // The grid as seen from the panel's corner: only where the corner lies
    // inside its device pixel changes what the style draws.
    const DeviceGrid atPanel{grid.ratio,
                             QPointF(option->rect.topLeft()) * grid.ratio + grid.origin};
    const Look look{option->state & ~kUnseenStates,
                    option->direction,
                    option->palette.cacheKey(),
                    option->palette.currentColorGroup(),
                    option->rect.size(),
                    frame->lineWidth,
                    frame->midLineWidth,
                    int(frame->features),
                    grid.ratio,
                    atPanel.phase()};
    auto found = std::find_if(m_drawn.begin(), m_drawn.end(),
                              [&](const Drawn& drawn) { return drawn.look == look; });
    if (found == m_drawn.end()) {
        // The panel drawn at the origin of a grid with the same ratio and
        // phase, in a transparent image with a margin around it.
        const QRect pixels = DeviceGrid{grid.ratio, look.phase}
                                 .touched(QRect(QPoint(0, 0), option->rect.size()))
                                 .adjusted(-kMargin, -kMargin, kMargin, kMargin);
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QStyleOptionFrame atOrigin(*frame);
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QPainter onImage(&image);
        onImage.setTransform(QTransform(grid.ratio, 0, 0, grid.ratio, look.phase.x() - pixels.x(),
                                        look.phase.y() - pixels.y()));
        QProxyStyle::drawPrimitive(element, &atOrigin, &onImage, widget);
        onImage.end();
        if (m_drawn.size() == kLooksKept)
            m_drawn.pop_back();
        found = m_drawn.insert(m_drawn.begin(), Drawn{look, std::move(image), pixels.topLeft()});
    } else if (found != m_drawn.begin()) {
        std::rotate(m_drawn.begin(), found, found + 1);
        found = m_drawn.begin();
    }
    // One for one onto the device pixels the style would have drawn on.
    const QRect target(atPanel.corner() + found->offset, found->image.size());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(grid.toWidget(target), found->image, QRectF(found->image.rect()));
    painter->restore();
}

} // namespace ui
