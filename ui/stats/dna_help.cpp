#include "ui/stats/dna_help.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <cmath>

#include "engine/graph_model.h"
#include "ui/main/program.h"

namespace ostrel {

namespace {

int Px(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

} // namespace

std::string ProgramVersion() {
    const std::string caption = Program::kCaption;
    const size_t blank = caption.rfind(' ');
    return blank == std::string::npos ? caption : caption.substr(blank + 1);
}

DnaHelpWindow::DnaHelpWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName("DNA_Help");
    setWindowTitle("Help for DNA commands");
    setFixedSize(Px(10455), Px(7335));
    move(Px(2340), Px(1935));
    setModal(false);

    picIcon_ = new QLabel(this);
    picIcon_->setObjectName("picIcon");
    picIcon_->setGeometry(Px(240), Px(240), Px(540), Px(540));
    picIcon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(Px(540), Px(540)));

    lblTitle_ = new QLabel("Application Title", this);
    lblTitle_->setObjectName("lblTitle");
    lblTitle_->setGeometry(Px(1050), Px(240), Px(3885), Px(480));
    QFont titleFont = lblTitle_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(12);
    lblTitle_->setFont(titleFont);

    help_ = new QPlainTextEdit(this);
    help_->setObjectName("Help");
    help_->setGeometry(Px(240), Px(840), Px(9975), Px(5835));
    help_->setLineWrapMode(QPlainTextEdit::NoWrap);
    help_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The columns line up on tab stops of eight average characters, as a plain text box's.
    help_->setTabStopDistance(QFontMetricsF(help_->font()).averageCharWidth() * 8);

    cmdOK_ = new QPushButton("Enough Already!!", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setGeometry(Px(6480), Px(6840), Px(1740), Px(345));
    QFont okFont("MS Sans Serif");
    okFont.setStyleHint(QFont::SansSerif);
    okFont.setPointSizeF(8.25);
    okFont.setBold(true);
    cmdOK_->setFont(okFont);
    cmdOK_->setDefault(true);
    cmdOK_->setAutoDefault(true);
    // The default and the cancel button: Enter and Esc both close the window.
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::reject);
    Load();
}

void DnaHelpWindow::Load() {
    const QString caption = QString::fromStdString("OstrelRude " + ProgramVersion() + " DNA Help");
    setWindowTitle(caption);
    lblTitle_->setText(caption);
    // The title keeps to its label: a long version text gets a smaller font.
    QFont f = lblTitle_->font();
    while (f.pointSizeF() > 6 && QFontMetricsF(f).horizontalAdvance(caption) > lblTitle_->width()) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    lblTitle_->setFont(f);
    help_->clear();
    // The box keeps its lines as paragraphs; the text's CR LF endings are its own.
    QStringList lines;
    for (const std::string& line : DnaHelpLines(ProgramVersion()))
        lines << QString::fromStdString(line);
    help_->setPlainText(lines.join('\n'));
    help_->moveCursor(QTextCursor::Start);
}

} // namespace ostrel
