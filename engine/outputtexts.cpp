/*
 * Turns the ways an output can fail (a stopped print queue, a refused request, a file that cannot
 * be written) into short Japanese texts for the user. Its three public functions are independent
 * and keep no state: each maps the code or keywords of one source to a text. An empty result means
 * that there is no reason to show. Unknown state keywords are dropped, while unknown status and
 * error numbers go into a general sentence, so that they can still be looked up.
 */
#include "engine/outputtexts.h"

#include <cups/ipp.h>

#include <cerrno>

namespace tavrin::outputtext {

namespace {

// Both pointers refer to string literals, so the table owns nothing.
struct Word {
    const char* keyword;
    const char16_t* text;
};

// The state keywords of a stopped queue (without their "-error", "-warning" or "-report").
constexpr Word kStates[] = {
    {"paused", u"一時停止"},
    {"media-empty", u"用紙切れ"},
    {"media-needed", u"用紙切れ"},
    {"media-jam", u"紙詰まり"},
    {"toner-empty", u"トナー切れ"},
    {"marker-supply-empty", u"トナー切れ"},
    {"toner-low", u"トナー残りわずか"},
    {"marker-supply-low", u"トナー残りわずか"},
    {"cover-open", u"カバーが開いている"},
    {"door-open", u"カバーが開いている"},
    {"offline", u"オフライン"},
    {"connecting-to-device", u"プリンタに接続中"},
    {"timed-out", u"プリンタの応答なし"},
    {"shutdown", u"プリンタの電源が切れている"},
    {"spool-area-full", u"印刷データの置き場所が満杯"},
};

// Takes a copy because it chops the severity suffix: "media-empty-error" becomes "media-empty" and
// gives "用紙切れ". The rest must match a keyword exactly; anything else, such as "none", gives an
// empty string.
QString stateWord(QString keyword) {
    for (const char* suffix : {"-error", "-warning", "-report"})
        if (keyword.endsWith(QLatin1String(suffix)))
            keyword.chop(qsizetype(qstrlen(suffix)));
    for (const Word& w : kStates)
        if (keyword == QLatin1String(w.keyword))
            return QString::fromUtf16(w.text);
    return {};
}

} // namespace

// The queue's own message wins over the keywords, as it may say more than they do. With neither a
// usable message nor a known keyword the result is empty.
QString stopReason(const QString& message, const QStringList& keywords) {
    // "Paused" is the print server's own message for a queue stopped without a reason.
    if (!message.trimmed().isEmpty() && message.trimmed() != QLatin1String("Paused"))
        return message.trimmed();
    QStringList words;
    // Compares the translated words, since several keywords share one: "toner-empty-error" and
    // "marker-supply-empty-warning" together give "トナー切れ" once.
    for (const QString& k : keywords)
        if (const QString w = stateWord(k); !w.isEmpty() && !words.contains(w))
            words << w;
    return words.join(u'、');
}

// Meant for a request that failed: a success status would also end in the default sentence.
QString refusal(int ippStatus) {
    switch (ippStatus) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("印刷キューが受け付けを止めています。");
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
        return QStringLiteral("印刷キューが見つかりません。");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("このプリンタで印刷する権限がありません。");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
    case IPP_STATUS_ERROR_TIMEOUT:
        return QStringLiteral("印刷サーバーに接続できません。");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("この形式の文書は印刷できません。");
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
        return QStringLiteral("印刷キューがいっぱいです。");
    default:
        // Four hexadecimal digits padded with zeros, the way IPP statuses are usually written:
        // 1024 appears as 0x0400.
        return QStringLiteral("印刷サーバーが受け付けませんでした（状態コード 0x%1）。")
            .arg(ippStatus, 4, 16, QLatin1Char('0'));
    }
}

// Takes the number as an argument instead of reading errno, which later calls may overwrite; the
// caller must save it right after the failure. 0 stands for no system error and gives no reason.
QString fileFailure(int errorNumber) {
    switch (errorNumber) {
    case 0:
        return {};
    case ENOSPC:
        return QStringLiteral("ディスクに空きがありません。");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量が上限に達しています。");
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込む権限がありません。");
    case EROFS:
        return QStringLiteral("書き込めないディスクです。");
    case ENOENT:
        return QStringLiteral("フォルダがありません。");
    case ENOTDIR:
        return QStringLiteral("フォルダの名前がフォルダではないものを指しています。");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイルの名前が長すぎます。");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます。");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました。");
    // EMFILE is the limit of the process and ENFILE that of the whole system; the user sees the
    // same text for both.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("ファイルが使用中です。");
    case EXDEV:
        return QStringLiteral("別のディスクへは移せません。");
    case ENOMEM:
        return QStringLiteral("メモリが足りません。");
    default:
        return QStringLiteral("ファイルを書き込めませんでした（システムのエラー番号 %1）。").arg(errorNumber);
    }
}

} // namespace tavrin::outputtext
