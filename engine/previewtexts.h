#pragma once
// The texts of the preview window (D_PREVIEW) and the print-range dialog (D_INSATU).

#include <QString>

namespace tavrin::previewtext {

inline QString previewTitle() { return QStringLiteral("印刷プレビュー"); }
// "プレビュー - <document> <page>/<pages>ﾍﾟｰｼﾞ"
inline QString previewCaption(const QString& document, int page, int pages) {
    // One arg() call: a "%" in the document name must not take the place of the numbers.
    return QStringLiteral("プレビュー - %1 %2/%3ﾍﾟｰｼﾞ")
        .arg(document, QString::number(page), QString::number(pages));
}
inline QString print() { return QStringLiteral("印刷(&P)"); }
inline QString nextPage() { return QStringLiteral("次頁(&N)"); }
inline QString previousPage() { return QStringLiteral("前頁(&V)"); }
inline QString zoomIn() { return QStringLiteral("拡大(&I)"); }
inline QString zoomOut() { return QStringLiteral("縮小(&O)"); }
inline QString close() { return QStringLiteral("閉じる(&C)"); }

inline QString rangeTitle() { return QStringLiteral("印刷"); }
// "印刷 - <document>"
inline QString rangeCaption(const QString& document) { return QStringLiteral("印刷 - %1").arg(document); }
inline QString ok() { return QStringLiteral("OK"); }
inline QString cancel() { return QStringLiteral("ｷｬﾝｾﾙ"); }
inline QString rangeGroup() { return QStringLiteral("印刷範囲"); }
inline QString allPages() { return QStringLiteral("すべて(&A)"); }
inline QString somePages() { return QStringLiteral("ページ指定(&G)"); }
inline QString fromPage() { return QStringLiteral("ﾍﾟｰｼﾞから(&F)"); }
inline QString toPage() { return QStringLiteral("ﾍﾟｰｼﾞまで(&T)"); }

// The face of both dialogs, at 10 points.
inline QString dialogFace() { return QStringLiteral("ＭＳ ゴシック"); }

} // namespace tavrin::previewtext
