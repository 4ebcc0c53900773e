#include "core/corefixture.h"

namespace core_tests {

CoreFixture::CoreFixture(bool withDatabase) {
    if (withDatabase)
        folder.createDatabase();
    app::Context c = app::context();
    c.messageAnswerer = [this](const QString& text, const QString& title, int style) {
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        boxes.append({shown, title, style});
        events.append(QStringLiteral("box"));
        if (!answers.isEmpty())
            return answers.takeFirst();
        return (style & 0x0F) == 4 ? 6 : 1;
    };
    c.terminator = [this](int code) {
        events.append(QStringLiteral("end"));
        throw ProgramEnded(code);
    };
    app::setContext(c);
}

} // namespace core_tests
