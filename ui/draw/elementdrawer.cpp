// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/elementdrawer.h"

#include "pictures/picturestore.h"
#include "ui/draw/rgbcolor.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

ElementDrawer::ElementDrawer(const game::Scene& scene, const pictures::PictureStore& store)
    : m_scene(scene), m_store(store) {}

QFont ElementDrawer::labelFont(const TwipScale& scale) {
    QFont font(QString::fromUtf8(game::kLabelFontFamily.data(),
                                 static_cast<qsizetype>(game::kLabelFontFamily.size())));
    font.setStyleHint(QFont::SansSerif);
    // Sized in pixels from the scale's own dots per inch, so that the text
    // grows with the elements whatever device it is drawn on.
    font.setPixelSize(std::max(1, qRound(game::kLabelFontPointSize * scale.dotsPerInch() / 72.0)));
    font.setWeight(QFont::Normal);
    return font;
}

const ElementDrawer::Caption& ElementDrawer::caption(const std::string& text) const {
    if (!m_caption || m_caption->scale != m_scale || m_caption->text != text) {
        Caption laidOut{m_scale, text, labelFont(m_scale),
                        QStaticText(QString::fromStdString(text)), QRectF()};
        laidOut.layout.setTextFormat(Qt::PlainText);
        laidOut.layout.prepare(QTransform(), laidOut.font);
        const QFontMetricsF metrics(laidOut.font);
        laidOut.ink = metrics.boundingRect(laidOut.layout.text()).translated(0, metrics.ascent());
        m_caption = std::move(laidOut);
    }
    return *m_caption;
}

QRect ElementDrawer::drawnRect(const game::SceneElement& element, const game::RectF& twips) const {
    const QRect rect = m_scale.coveringPixels(twips);
    if (element.kind != game::ElementKind::Label)
        return rect;
    // The text's ink, a pixel wider all round for anti-aliasing.
    const QRectF ink = caption(element.text).ink.translated(m_scale.toPixels(twips).topLeft());
    return rect | ink.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void ElementDrawer::draw(QPainter& painter, const game::SceneElement& element) {
    if (element.kind == game::ElementKind::Picture)
        drawPicture(painter, element);
    else if (element.kind == game::ElementKind::Label)
        drawLabel(painter, element);
}

void ElementDrawer::drawPicture(QPainter& painter, const game::SceneElement& element) {
    if (!element.picture)
        return;
    game::RectF twips = element.rect;
    if (!element.stretch) {
        const pictures::DecodedPicture& picture = m_store.GetPicture(*element.picture);
        twips.width = m_scale.toTwips(picture.width());
        twips.height = m_scale.toTwips(picture.height());
    }
    const DeviceGrid grid = DeviceGrid::of(painter);
    const QRect device = m_scale.devicePixels(twips, grid);
    if (device.isEmpty())
        return;
    const QImage& image = scaledPicture(*element.picture, variantScale(grid.ratio), device.size());
    // The image already has the device size and lands on whole device pixels,
    // so the painter copies it pixel for pixel instead of filtering it again.
    painter.drawImage(grid.toWidget(device), image);
}

void ElementDrawer::drawLabel(QPainter& painter, const game::SceneElement& element) {
    const QRectF rect = m_scale.toPixels(element.rect);
    painter.fillRect(rect, toColor(element.backColor.value_or(m_scene.form().backColor)));
    const Caption& text = caption(element.text);
    painter.setFont(text.font);
    painter.setPen(toColor(m_scene.form().foreColor));
    // From the label's top-left corner, where drawText would set it in the
    // rectangle, and not clipped to the label: the face may set the text a
    // pixel or two wider than the rectangle, and the free pixels before the
    // score box take it.
    painter.drawStaticText(rect.topLeft(), text.layout);
}

int ElementDrawer::variantScale(qreal ratio) {
    // A ratio that lands on a whole number keeps it despite a rounding error.
    const int scale = static_cast<int>(std::ceil(ratio - 1e-6));
    return std::clamp(scale, 1, pictures::PictureStore::kLargestScale);
}

std::vector<std::pair<game::PictureId, QImage>> ElementDrawer::scaledPictures(int variant) const {
    std::vector<std::pair<game::PictureId, QImage>> pictures;
    for (const auto& [key, image] : m_scaled) {
        if (key.variant == variant)
            pictures.emplace_back(static_cast<game::PictureId>(key.id), image);
    }
    return pictures;
}

void ElementDrawer::adoptScaled(game::PictureId id, const QImage& image, int variant) {
    m_scaled.insert_or_assign(
        ScaledKey{static_cast<int>(id), variant, image.width(), image.height()}, image);
}

const QImage& ElementDrawer::scaledPicture(game::PictureId id, int variant, QSize deviceSize) {
    const QImage& source = m_store.variant(id, variant);
    if (source.size() == deviceSize)
        return source;
    const ScaledKey key{static_cast<int>(id), variant, deviceSize.width(), deviceSize.height()};
    auto found = m_scaled.find(key);
    if (found == m_scaled.end()) {
        // At a whole multiple of its own size a picture is enlarged pixel for
        // pixel, so pixel art stays crisp. Otherwise it is filtered; the source
        // is premultiplied, so filtering never pulls the colour of transparent
        // pixels into the cut-out's edge.
        const bool wholeMultiple =
            deviceSize.width() % source.width() == 0 && deviceSize.height() % source.height() == 0;
        QImage scaled =
            source.scaled(deviceSize, Qt::IgnoreAspectRatio,
                          wholeMultiple ? Qt::FastTransformation : Qt::SmoothTransformation);
        if (scaled.format() != QImage::Format_ARGB32_Premultiplied)
            scaled = scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        found = m_scaled.emplace(key, std::move(scaled)).first;
    }
    return found->second;
}

} // namespace ui
