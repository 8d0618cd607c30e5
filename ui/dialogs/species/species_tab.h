// The species tab of the settings dialog: the species list editor with its properties frame
// and placement editor, the rename dialog, and the user scripts frame of the Mutations tab.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "ui/dialogs/common/up_down.h"
#include "ui/dialogs/species/crect.h"
#include "ui/main/windows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace ostrel {

class Program;
struct SpeciesEntry;

// Twips per logical pixel: the dialogs lay out in pixels, the stored geometry is in twips.
inline constexpr int kTwipsPerPixel = 15;

// A plain coloured area that reports presses: the placement picture, its handles and strips.
class PressBox : public QWidget {
  public:
    explicit PressBox(QWidget* parent, QColor fill);
    std::function<void(QMouseEvent*)> onPress;
    void setFill(QColor c);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    QColor fill_;
};

// The skin preview: the circle and the three lines of the outline, in the species' colour.
class SkinPreview : public QWidget {
  public:
    explicit SkinPreview(QWidget* parent);
    // Circle geometry in twips of this widget.
    static constexpr int kCircleTwips = 645;
    static constexpr int kCircleLeft = 120, kCircleTop = 120;
    void SetColour(int32_t colour);
    // Points 0..3 of the outline, in twips of this widget.
    void SetPoints(const std::array<QPointF, 4>& pts);
    const std::array<QPointF, 4>& points() const { return pts_; }
    int32_t colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int32_t colour_ = 0;
    std::array<QPointF, 4> pts_{};
};

// The layer on which the rubber band is drawn: a transparent child over the whole dialog that
// inverts what lies beneath the band's outline.
class BandOverlay : public QWidget {
  public:
    explicit BandOverlay(QWidget* window);
    bool shown = false;
    QRect band; // screen pixels, possibly reversed

  protected:
    void paintEvent(QPaintEvent* e) override;
};

class SpeciesTab : public QWidget {
  public:
    SpeciesTab(Program& p, QWidget* parent);

    // Sorts and rebuilds the list (all entries or the native ones); no item selected after.
    void PopulateSpeciesList();
    // Sorts, lists the native entries and re-reads every used entry's comment.
    void datatolist();
    // Fills entry SpeciesCount from a file and appends its item.
    void additem(const std::string& path);
    // The entries the list shows, in list order.
    const std::vector<int>& listedEntries() const { return itemEntry_; }
    bool showNonNative() const { return ShowNonNative; }
    // Unticks the seven per-species switches (not "Disable Mutations").
    void ClearSwitches();

    // Placement editor.
    void DragInit();
    void DragBegin(QWidget* ctl, QPoint cursor);
    void DragEnd();
    int dragMode() const { return DragMode; }
    void DrawSkinPreview(int k);

    // Controls, by their names.
    QLabel* SpeciesLabel;
    QListWidget* SpecList;
    QPushButton *AddSpec, *NativeSpeciesButton, *DelSpec, *DuplicaButt, *RenameButton;
    QLabel* Label36;
    QTextEdit* CommentBox;
    QGroupBox* Frame1;
    QLabel *Label2, *Label6, *Label5, *Label4;
    QLineEdit *SpecQty, *SpecNrg;
    UpDown *UpDown1, *UpDown3;
    std::array<QPushButton*, 4> IndNum{};
    std::array<QPushButton*, 3> InNrg{};
    QComboBox* SpecCol;
    QGroupBox* Frame6;
    QPushButton* SkinChange;
    SkinPreview* Cerchio;
    QCheckBox *SpecVeg, *BlockSpec, *DisableVisionCheck, *DisableDNACheck, *DisableMovementSysvarsCheck,
        *DisableReproductionCheck, *VirusImmuneCheck, *MutEnabledCheck;
    QPushButton* MutRatesBut;
    QWidget* IPB;
    PressBox* Initial_Position;
    std::array<PressBox*, 8> picHandle{};
    std::array<PressBox*, 4> RobPlacLine{};
    QPushButton* PosReset;

  protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    int& Curr();
    SpeciesEntry* Current();
    void Message(const std::string& text);
    void SelectSpecies(int row);
    void AddSpecClick();
    void DuplicaClick();
    void DelSpecClick();
    void RenameClick();
    void ColourChosen(int index);
    void RepaintPreview();
    void FlagClicked(QCheckBox* box, int16_t SpeciesEntry::*field);
    void QtyChanged(const QString& text);
    void NrgChanged(const QString& text);
    void MutEnabledClicked(bool ticked);
    void MutRatesClick();
    std::string AskDnaFile(const char* filter);
    bool TableFull();

    void StartResize(int index, bool strip);
    void ShowHandles(bool visible);
    void DrawRubberBand();
    void ReleaseDrag();
    ScreenMap Map() const;
    CtrlBox IpbOffset() const; // IPB in the dialog's client area, twips
    QPoint Confined(QPoint global) const;

    Program& p_;
    bool ShowNonNative = false;
    bool SettingColor = false;
    bool rebuilding_ = false;
    std::vector<int> itemEntry_;

    QWidget* DragControl = nullptr;
    int DragMode = 0;
    int DragEdge = 0;
    std::optional<CRect> DragRect;
    QPoint DragOffset;
    QRect confine_;
    QPointer<BandOverlay> overlay_;
};

// "New Species Name": renames the selected species in the robot table and the working
// species table, merging it into an existing species of the new name.
class RenameForm : public QDialog {
  public:
    // `selected` is the selected item's text, none when no item is selected.
    RenameForm(Program& p, std::optional<std::string> selected, QWidget* parent);
    QLabel* Label1;
    QLineEdit* NewSpeciesName;
    QLabel* Label2;
    QPushButton* OKButton;
    QPushButton* CancelButton;

  private:
    void OkClick();
    Program& p_;
    std::optional<std::string> selected_;
};

class ScriptsPanel : public QGroupBox {
  public:
    ScriptsPanel(Program& p, QWidget* parent);
    void FillScriptChoices();
    void ListScripts();
    void AddScriptFromDialog();
    void DeleteSelectedScript();

    QComboBox *Condition, *Item, *Action;
    QPushButton *AddScript, *DelScript;
    QListWidget* Scripts;
    QLabel *Label34, *Label35;

  private:
    Program& p_;
};

// The family's state: the tab and the scripts frame of the dialog opened last.
struct SpeciesArea : WindowArea {
    explicit SpeciesArea(Program&) {}
    QPointer<SpeciesTab> tab;
    QPointer<ScriptsPanel> scripts;
};

} // namespace ostrel
