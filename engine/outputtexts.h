#pragma once
// The engine's words for an output that was lost, shown below the error's text in its box: in
// Japanese throughout, whatever language the system and the print server speak.

#include <QString>
#include <QStringList>

namespace tavrin::outputtext {

// A queue that is stopped holds a document unprinted: "<queue>: 印刷キューが停止しています（<why>）。"
inline QString queueStopped(const QString& queue, const QString& why) {
    return why.isEmpty() ? QStringLiteral("%1: 印刷キューが停止しています。").arg(queue)
                         : QStringLiteral("%1: 印刷キューが停止しています（%2）。").arg(queue, why);
}

// Why a queue is stopped: the reason it was stopped with, unless it is the print server's own
// word for a queue stopped without one ("Paused"); else the queue's state keywords
// ("media-empty-error") in the engine's words. Keywords it does not know are left out; empty
// when none is left.
QString stopReason(const QString& message, const QStringList& keywords);

// Why the print server refused a document, by the IPP status it answered.
QString refusal(int ippStatus);

// Why a file could not be made or written, by the system's error number; empty for 0 (no reason
// known).
QString fileFailure(int errorNumber);

// A page whose metafile would be larger than a metafile can be to be read back:
// "<file>: このページのメタファイルは <n> MB になり、読み込める大きさ（<limit> MB）を超えます。"
inline QString pageTooLarge(const QString& file, double megabytes, int limit) {
    return QStringLiteral("%1: このページのメタファイルは %2 MB になり、読み込める大きさ（%3 MB）を超えます。")
        .arg(file)
        .arg(megabytes, 0, 'f', 1)
        .arg(limit);
}

} // namespace tavrin::outputtext
