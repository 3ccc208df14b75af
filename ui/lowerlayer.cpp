/*
 * Caches the scene beneath the template as an image and adds new knives to it as they are thrown.
 * Changes must be passed to noteChanges before the next call to image, which redraws the
 * background and rows if the cache is invalid or the size or ratio differs, then draws the knives
 * not yet counted in m_knivesDrawn. A change of scale is not detected here, so it needs a call to
 * invalidate.
 */
#include "ui/lowerlayer.h"

#include <QPainter>

namespace ui {

LowerLayer::LowerLayer(const game::Scene& scene, DrawElement drawElement)
    : m_scene(scene), m_drawElement(std::move(drawElement)) {
}

void LowerLayer::noteChanges(const game::Scene::Changes& changes) {
    if (changes.overflowed) {
        m_valid = false;
        return;
    }
    for (const game::SceneChange& change : changes.elements) {
        if (change.slot <= static_cast<game::ElementSlot>(kTemplatePosition))
            continue; // above the layer
        // The fixed slots are tested first, so the subtraction only sees knife slots. With three
        // knives drawn, ordinal 2 invalidates the image, while ordinal 3 is left for image() to
        // add.
        if (change.slot < game::kFixedElementCount ||
            static_cast<std::size_t>(change.slot - game::kFixedElementCount) < m_knivesDrawn)
            m_valid = false; // a figure, a crate or a knife already drawn changed
    }
}

const QImage& LowerLayer::image(QSize widgetSize, qreal ratio) {
    // Rounds to the nearest device pixel: 101 at ratio 1.5 is 151.5, which becomes 152.
    const QSize deviceSize = (QSizeF(widgetSize) * ratio).toSize();
    if (!m_valid || m_image.size() != deviceSize || m_image.devicePixelRatio() != ratio)
        drawAfresh(deviceSize, ratio);

    // Knives thrown since the last paint go on top, oldest first.
    if (m_knivesDrawn < m_scene.thrownKnifeCount()) {
        QPainter painter(&m_image);
        for (; m_knivesDrawn < m_scene.thrownKnifeCount(); ++m_knivesDrawn) {
            const game::SceneElement& knife = m_scene.elementAt(
                game::kFixedElementCount + static_cast<game::ElementSlot>(m_knivesDrawn));
            if (knife.visible)
                m_drawElement(painter, knife, ratio);
        }
    }
    return m_image;
}

void LowerLayer::drawAfresh(QSize deviceSize, qreal ratio) {
    m_image = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
    const game::Rgb back = m_scene.form().backColor;
    m_image.fill(QColor(back.red, back.green, back.blue));

    QPainter painter(&m_image);
    // Three thrown knives occupy positions 6 to 8, so the loop stops after drawing position 9.
    const std::size_t thrown = m_scene.thrownKnifeCount();
    // The table's rows beneath the template, bottom first; the knives go on
    // top of them afterwards.
    for (std::size_t position = m_scene.elementCount();
         position-- > kTemplatePosition + 1 + thrown;) {
        const game::SceneElement& element =
            m_scene.elementAt(m_scene.slotAtStackPosition(position));
        if (element.visible)
            m_drawElement(painter, element, ratio);
    }
    // Makes image() draw every thrown knife again over the new rows.
    m_knivesDrawn = 0;
    m_valid = true;
}

} // namespace ui
