// The floor of the program's start-up: a minimal Qt program that, 200 ms after its application
// exists, opens the database with its key (KOVLU_DB_PASSWORD; the cipher settings the program
// pins), reads the version and shows it in a window, ending at once when that window has been
// painted. The bench times it from its start to its end, as it times the program's.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

#include <cstdlib>

namespace {

class PaintWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !fired_ && watched->isWidgetType()) {
            fired_ = true;
            QTimer::singleShot(0, [] { std::_Exit(0); }); // once this paint is over
        }
        return false;
    }

private:
    bool fired_ = false;
};

QString keyedRead(const QByteArray& path, const QByteArray& password) {
    sqlite3* db = nullptr;
    QString version;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_key(db, password.constData(), static_cast<int>(password.size())) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; PRAGMA cipher_use_hmac = ON;",
                     nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT バージョン FROM バージョン LIMIT 1", -1, &s, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            version = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return version;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 2;
    const QByteArray path = argv[1];
    QApplication application(argc, argv);
    PaintWatch watch;
    application.installEventFilter(&watch);
    QLabel window;
    QTimer::singleShot(200, [&] {
        const QString version = keyedRead(path, qgetenv("KOVLU_DB_PASSWORD"));
        if (version.isEmpty())
            std::_Exit(3);
        window.setText(version);
        window.show();
    });
    application.exec();
    return 4;
}
