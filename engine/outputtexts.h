#pragma once
// The engine's words for an output that was lost, shown below the error's text in its box.

#include <QString>

namespace tavrin::outputtext {

// A queue that is stopped holds a document unprinted: "<queue>: 印刷キューが停止しています（<why>）。"
inline QString queueStopped(const QString& queue, const QString& why) {
    return why.isEmpty() ? QStringLiteral("%1: 印刷キューが停止しています。").arg(queue)
                         : QStringLiteral("%1: 印刷キューが停止しています（%2）。").arg(queue, why);
}

} // namespace tavrin::outputtext
