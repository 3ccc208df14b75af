#include "ui/scenepainter.h"

#include "game/geometry.h"
#include "pictures/picturestore.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace ui {

namespace {

QColor toColor(const game::Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QRectF logicalRect(const game::RectF& twips) {
    return QRectF(twips.left / game::kTwipsPerPixel, twips.top / game::kTwipsPerPixel,
                  twips.width / game::kTwipsPerPixel, twips.height / game::kTwipsPerPixel);
}

QFont labelFont() {
    QFont font(QString::fromUtf8(game::kLabelFontFamily.data(),
                                 static_cast<qsizetype>(game::kLabelFontFamily.size())));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(game::kLabelFontPointSize);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

ScenePainter::ScenePainter(const game::Scene& scene, const pictures::PictureStore& store)
    : m_scene(scene), m_store(store),
      m_layer(scene, [this](QPainter& painter, const game::SceneElement& element, qreal ratio) {
          drawElement(painter, element, ratio);
      }) {
}

QRegion ScenePainter::noteChanges(const game::Scene::Changes& changes) {
    m_layer.noteChanges(changes);
    return dirtyRegion(m_scene, changes);
}

QRect ScenePainter::widgetRect(const game::RectF& twips) {
    const int left = static_cast<int>(std::floor(twips.left / game::kTwipsPerPixel));
    const int top = static_cast<int>(std::floor(twips.top / game::kTwipsPerPixel));
    const int right = static_cast<int>(std::ceil(twips.right() / game::kTwipsPerPixel));
    const int bottom = static_cast<int>(std::ceil(twips.bottom() / game::kTwipsPerPixel));
    return QRect(left, top, right - left, bottom - top);
}

QRect ScenePainter::deviceRect(const game::RectF& twips, qreal devicePixelRatio) {
    const qreal scale = devicePixelRatio / game::kTwipsPerPixel;
    const int left = qRound(twips.left * scale);
    const int top = qRound(twips.top * scale);
    const int right = qRound(twips.right() * scale);
    const int bottom = qRound(twips.bottom() * scale);
    return QRect(left, top, right - left, bottom - top);
}

QRegion ScenePainter::dirtyRegion(const game::Scene& scene, const game::Scene::Changes& changes) {
    const QRect client = clientRect(scene);
    if (changes.overflowed)
        return client;
    QRegion dirty;
    for (const game::SceneChange& change : changes.elements) {
        const game::SceneElement& element = scene.elementAt(change.slot);
        // The text boxes and the button are widgets that repaint themselves.
        if (element.kind != game::ElementKind::Picture && element.kind != game::ElementKind::Label)
            continue;
        if (!change.created && change.shownBefore)
            dirty += widgetRect(change.rectBefore);
        if (element.visible)
            dirty += widgetRect(element.rect());
    }
    return dirty & client;
}

QRect ScenePainter::clientRect(const game::Scene& scene) {
    const game::FormProperties& form = scene.form();
    return widgetRect({0, 0, form.clientWidth, form.clientHeight});
}

void ScenePainter::paintEverything(QPainter& painter) {
    paintFromScratch(painter, clientRect(m_scene));
}

void ScenePainter::paint(QPainter& painter, const QRect& dirtyWidgetRect) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QImage& layer = m_layer.image(clientRect(m_scene).size(), ratio);
    painter.save();
    painter.setClipRect(dirtyWidgetRect);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF source(dirtyWidgetRect.x() * ratio, dirtyWidgetRect.y() * ratio,
                        dirtyWidgetRect.width() * ratio, dirtyWidgetRect.height() * ratio);
    painter.drawImage(QRectF(dirtyWidgetRect), layer, source);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (std::size_t position = LowerLayer::kTemplatePosition + 1; position-- > 0;) {
        const game::SceneElement& element = m_scene.elementAt(m_scene.slotAtStackPosition(position));
        if (element.visible && widgetRect(element.rect()).intersects(dirtyWidgetRect))
            drawElement(painter, element, ratio);
    }
    painter.restore();
}

void ScenePainter::drawElement(QPainter& painter, const game::SceneElement& element, qreal ratio) {
    if (element.kind == game::ElementKind::Picture)
        drawPicture(painter, element, ratio);
    else if (element.kind == game::ElementKind::Label)
        drawLabel(painter, element);
}

void ScenePainter::paintFromScratch(QPainter& painter, const QRect& dirtyWidgetRect) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.save();
    painter.setClipRect(dirtyWidgetRect);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(dirtyWidgetRect, toColor(m_scene.form().backColor));
    for (std::size_t position = m_scene.elementCount(); position-- > 0;) {
        const game::SceneElement& element =
            m_scene.elementAt(m_scene.slotAtStackPosition(position));
        if (element.visible && widgetRect(element.rect()).intersects(dirtyWidgetRect))
            drawElement(painter, element, ratio);
    }
    painter.restore();
}

void ScenePainter::drawPicture(QPainter& painter, const game::SceneElement& element, qreal ratio) {
    if (!element.picture)
        return;
    game::RectF twips = element.rect();
    if (!element.stretch) {
        const pictures::DecodedPicture& picture = m_store.GetPicture(*element.picture);
        twips.width = static_cast<float>(picture.width()) * game::kTwipsPerPixel;
        twips.height = static_cast<float>(picture.height()) * game::kTwipsPerPixel;
    }
    const QRect device = deviceRect(twips, ratio);
    if (device.isEmpty())
        return;
    const QImage& image = scaledPicture(*element.picture, device.size());
    // The image already has the device size, so the painter copies it pixel
    // for pixel instead of filtering it a second time.
    painter.drawImage(QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio,
                             device.height() / ratio),
                      image);
}

void ScenePainter::drawLabel(QPainter& painter, const game::SceneElement& element) {
    const QRectF rect = logicalRect(element.rect());
    painter.fillRect(rect, toColor(element.backColor.value_or(m_scene.form().backColor)));
    painter.setFont(labelFont());
    painter.setPen(toColor(m_scene.form().foreColor));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(element.text));
}

const QImage& ScenePainter::scaledPicture(game::PictureId id, QSize deviceSize) {
    const QImage& source = m_store.GetPicture(id).image();
    if (source.size() == deviceSize)
        return source;
    const auto key = std::make_pair(static_cast<int>(id),
                                    std::make_pair(deviceSize.width(), deviceSize.height()));
    auto found = m_scaled.find(key);
    if (found == m_scaled.end()) {
        // The source is premultiplied, so filtering never pulls the colour of
        // transparent pixels into the cut-out's edge.
        QImage scaled = source.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.format() != QImage::Format_ARGB32_Premultiplied)
            scaled = scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        found = m_scaled.emplace(key, std::move(scaled)).first;
    }
    return found->second;
}

} // namespace ui
