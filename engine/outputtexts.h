#pragma once
// The engine's words for an output that was lost, shown below the error's text in its box.

#include <QString>

namespace tavrin::outputtext {

// A queue that is stopped holds a document unprinted: "<queue>: 印刷キューが停止しています（<why>）。"
inline QString queueStopped(const QString& queue, const QString& why) {
    return why.isEmpty() ? QStringLiteral("%1: 印刷キューが停止しています。").arg(queue)
                         : QStringLiteral("%1: 印刷キューが停止しています（%2）。").arg(queue, why);
}

// A page whose metafile would be larger than a metafile can be to be read back:
// "<file>: このページのメタファイルは <n> MB になり、読み込める大きさ（<limit> MB）を超えます。"
inline QString pageTooLarge(const QString& file, double megabytes, int limit) {
    return QStringLiteral("%1: このページのメタファイルは %2 MB になり、読み込める大きさ（%3 MB）を超えます。")
        .arg(file)
        .arg(megabytes, 0, 'f', 1)
        .arg(limit);
}

} // namespace tavrin::outputtext
