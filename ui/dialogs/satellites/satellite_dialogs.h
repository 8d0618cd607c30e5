// The satellite dialogs of the settings: advanced physics, energy management, mutation rates,
// costs (modal, over PendingSettings), and shapes, teleporters and speciation (modeless, on the
// running world). Controls carry the names the handlers know them by, so tests find them.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace ostrel {

class Program;
class UpDown;
struct MutationSettings;
struct SimSettings;

// "Advanced Physics Options": every physical constant of PendingSettings one by one.
class PhysicsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PhysicsDialog(Program& p, QWidget* parent = nullptr);
    // The activation: fills the controls from PendingSettings, each write running its rule.
    void Activate();

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    SimSettings& S();
    void FluidChanged(int i);
    void ShowReynolds();
    void Help(const char* text);
    Program& p_;
    std::array<QLineEdit*, 3> fluid_{};
    std::array<QSlider*, 3> friction_{};
    std::array<QLabel*, 3> frictionText_{};
    std::array<QSlider*, 3> misc_{};
    std::array<QLabel*, 3> miscText_{};
    std::array<QCheckBox*, 2> toggles_{};
    QLineEdit* planetG_ = nullptr;
    QPlainTextEdit* info_ = nullptr;
};

// "Energy Management": the day/night cycle and the two sun thresholds.
class EnergyDialog : public QDialog {
    Q_OBJECT
  public:
    explicit EnergyDialog(Program& p, QWidget* parent = nullptr);
    void Load();

  private:
    SimSettings& S();
    Program& p_;
    QCheckBox* dnCheck_ = nullptr;
    QLineEdit* dnLength_ = nullptr;
    UpDown* dnUpDn_ = nullptr;
    QCheckBox* sunDown_ = nullptr;
    QLineEdit* sunDownThreshold_ = nullptr;
    UpDown* sunDownUpDn_ = nullptr;
    QCheckBox* sunUp_ = nullptr;
    QLineEdit* sunUpThreshold_ = nullptr;
    UpDown* sunUpUpDn_ = nullptr;
    std::array<QRadioButton*, 3> mode_{};
};

// "Mutation Probabilities": the Mutables of PendingSettings.Specie(CurrSpec), edited in place.
class MutationsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit MutationsDialog(Program& p, QWidget* parent = nullptr);
    // The dialog's load: selects every type once, ending on Point.
    void Load();
    int currentType() const { return currentType_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    MutationSettings& M();
    void SelectType(int k);
    void ShowTypePanel(int k);
    void StoreRate();
    void SwitchType(bool ticked);
    void MeanChanged();
    void RangeLeft();
    void StdDevChanged();
    void UpdateStdDevFromRange();
    void ShowSum();
    Program& p_;
    uint8_t currentType_ = 0;
    std::array<QPushButton*, 9> typeOption_{};
    QPlainTextEdit* text2_ = nullptr;
    QPushButton* enabled_ = nullptr;
    QLineEdit* probs0_ = nullptr;
    QLineEdit* probs1_ = nullptr;
    QWidget* label30_ = nullptr;
    QLabel* label30Left_ = nullptr;
    QLabel* label30Right_ = nullptr;
    QGroupBox* gauss0_ = nullptr;
    QGroupBox* gauss1_ = nullptr;
    QLineEdit* lower_ = nullptr;
    QLineEdit* mean_ = nullptr;
    QLineEdit* upper_ = nullptr;
    QLineEdit* stdDev_ = nullptr;
    QSlider* slider1_ = nullptr;
    std::array<QLabel*, 2> sliderText_{};
};

// "Costs": the cost table of PendingSettings; the multiplier goes into both records.
class CostsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CostsDialog(Program& p, QWidget* parent = nullptr);
    void Load();
    void F1Default();

  private:
    SimSettings& S();
    void SetDynamicEnabled(bool on);
    Program& p_;
    std::array<QLineEdit*, 34> costs_{};
    QLabel* unit33_ = nullptr;
    QLineEdit* costX_ = nullptr;
    QCheckBox* allowNegative_ = nullptr;
    QLineEdit* noCost_ = nullptr;
    QLineEdit* reinstate_ = nullptr;
    QCheckBox* dynamic_ = nullptr;
    QLineEdit* target_ = nullptr;
    UpDown* targetUpDn_ = nullptr;
    QLineEdit* rangeU_ = nullptr;
    QLineEdit* rangeL_ = nullptr;
    QSlider* sensitivity_ = nullptr;
    QCheckBox* includePlants_ = nullptr;
    QCheckBox* linearAge_ = nullptr;
    QCheckBox* logAge_ = nullptr;
};

// "Shapes": how shapes look, drift and interact; sizes of new shapes and mazes; "Add Shape".
class ShapesDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ShapesDialog(Program& p, QWidget* parent = nullptr);
    void InitShapesDialog();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void VisibleClicked(bool ticked);
    void SeeThroughClicked(bool ticked);
    void DriftRate(int v);
    void MakeShape();
    Program& p_;
    QSlider* height_ = nullptr;
    QSlider* width_ = nullptr;
    QCheckBox* hDrift_ = nullptr;
    QCheckBox* vDrift_ = nullptr;
    QSlider* driftRate_ = nullptr;
    QSlider* mazeWidth_ = nullptr;
    QSlider* wall_ = nullptr;
    QRadioButton* transparent_ = nullptr;
    QRadioButton* opaque_ = nullptr;
    QRadioButton* random_ = nullptr;
    QRadioButton* black_ = nullptr;
    QCheckBox* visible_ = nullptr;
    QCheckBox* seeThrough_ = nullptr;
    QCheckBox* absorb_ = nullptr;
};

// "New Teleporter" / "Teleporter Properties": creates a teleporter or edits the picked one.
class TeleporterDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TeleporterDialog(Program& p, QWidget* parent = nullptr);
    // 0 new, 1 edit PickedTeleporter; read each time the dialog becomes active.
    int16_t teleporterFormMode = 0;
    void Load();
    void Apply();

  protected:
    bool event(QEvent* e) override;

  private:
    void KindSelected(int i);
    Program& p_;
    QLineEdit* path_ = nullptr;
    std::array<QRadioButton*, 4> option_{};
    QCheckBox* heterotrophs_ = nullptr;
    QCheckBox* veggies_ = nullptr;
    QCheckBox* corpses_ = nullptr;
    QLineEdit* pollCycles_ = nullptr;
    QLineEdit* rudePerPoll_ = nullptr;
    std::array<QLabel*, 4> pollLabels_{};
    QCheckBox* fixed_ = nullptr;
    QCheckBox* respectShapes_ = nullptr;
    QSlider* size_ = nullptr;
    QLabel* numTeleported_ = nullptr;
    QGroupBox* statistics_ = nullptr;
};

// "Speciation": automatic speciation of the running simulation, and a fork at once.
class SpeciationDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SpeciationDialog(Program& p, QWidget* parent = nullptr);
    void OK();

  private:
    Program& p_;
    QCheckBox* enable_ = nullptr;
    QSlider* genetic_ = nullptr;
    QSlider* generational_ = nullptr;
    QSlider* population_ = nullptr;
};

} // namespace ostrel
