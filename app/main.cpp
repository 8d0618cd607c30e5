// The ostrelbots executable: the main window's start-up runs once the event loop is up.
//
// Unattended runs (the smoke test): OSTREL_MAINDIR names the data root, OSTREL_ANSWERS
// answers the questions in order ("No,Yes"), and OSTREL_GRAB names a PNG file into which the
// main window is saved OSTREL_GRAB_AFTER_MS milliseconds after start-up (3000 by default),
// after which the program shuts down as after a confirmed quit.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/thread_pool.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/text_codec.h"

using namespace ostrel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string commandLine;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (!commandLine.empty()) commandLine += ' ';
        commandLine += ToFileText(args[i]);
    }

    std::unique_ptr<Prompter> prompter;
    if (const char* a = std::getenv("OSTREL_ANSWERS")) {
        auto scripted = std::make_unique<ScriptedPrompter>();
        scripted->answers = ScriptedPrompter::ParseAnswers(a);
        prompter = std::move(scripted);
    }
    // The passes that split their robots use the cores (up to a few; see DefaultThreadCount); made
    // first, so it outlives the world.
    ThreadPool pool(DefaultThreadCount());
    Program program(std::move(prompter));
    program.world().pool = &pool;
    program.endProcess = [](int code) { std::exit(code); };

    const std::string mainDir = FindMainDir(ToFileText(QCoreApplication::applicationDirPath()));
    QTimer::singleShot(0, [&] { program.StartUp(commandLine, mainDir); });

    if (const char* grab = std::getenv("OSTREL_GRAB"); grab && *grab) {
        int after = 3000;
        if (const char* ms = std::getenv("OSTREL_GRAB_AFTER_MS")) after = std::atoi(ms);
        const std::string file = grab;
        QTimer::singleShot(after, [&program, file] {
            program.window().grab().save(QString::fromStdString(file), "PNG");
            program.ShutDown();
        });
    }
    return app.exec();
}
