// The simulation settings dialog, `optionsform`: seven tabs of options over PendingSettings,
// with the buttons that load, save, cancel, pause and commit. Every control writes its field
// as the user works; a value set from code runs the same handler, once, when it changes.
#pragma once

#include <QDialog>

#include <array>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace ostrel {

class Program;
struct SimSettings;
struct World;
class UpDown;

// The sixteen lines of the pond-mode light preview.
class LightStrata : public QWidget {
    Q_OBJECT
  public:
    explicit LightStrata(QWidget* parent = nullptr);
    // Levels 0..255: entries 0..14 the bands from the top down, 15 the surface line.
    void SetLevels(const std::array<int, 16>& levels);
    const std::array<int, 16>& Levels() const { return levels_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    std::array<int, 16> levels_{};
};

class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SettingsDialog(Program& p);

    // Opening: the working copy from the active one, then every control from it.
    void FormLoad();
    void SettingsToDialog();
    // The species list and every other control from the working copy, as "Load settings" does.
    void Refill();
    void DBOptsEnable(bool enable);

    // The buttons below the tabs.
    void Cancel_Click();
    void OKButton_Click();
    void StartNew_Click();
    void LoadSettings_Click();
    void SaveSettings_Click();
    void PauseButton_Click();

    QTabWidget* tabs() const { return SSTab1; }
    // A league that could not rerun unticks "Rerun League".
    void UntickRerun();
    // The internet tab's boxes to the internet variables, then the file.
    void StoreInternetSettings(bool trimNickname);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    World& w();
    SimSettings& s();
    void BuildButtons(QWidget* frame);
    QWidget* BuildGeneralTab();
    QWidget* BuildPhysicsTab();
    QWidget* BuildMutationsTab();
    QWidget* BuildRestartTab();
    QWidget* BuildInternetTab();
    QWidget* BuildRecordingTab();
    void WireHandlers();
    void ReadCommitBoxes();

    // General options
    void AutoTxt_Change(QLineEdit* box);
    void FluidSolidRadio_Click(int index);
    void CostRadio_Click(int index);
    void MaxRoundsToDrawText_Change();
    // World and physics
    void FieldSizeSlide_Scroll(int n);
    void ToroidCheck_Click();
    void TopDownCheck_Click();
    void RightLeftCheck_Click();
    void CustomWaste_Change();
    void DragCombo_Click();
    void FrictionCombo_Click();
    void EfficiencyCombo_Click();
    void GravityCombo_Click();
    void BrownianCombo_Click();
    // Vegetables, corpses, pond and light
    void CorpseCheck_Click();
    void Pondcheck_Click();
    void LightText_LostFocus();
    void Gradient_LostFocus();
    void GradientUpDn_Change(int value);
    void EnergyScalingFactor_Change();
    void VEGNrgType_Click(int index);
    void DrawLightStrata();
    // Contest, league, shot exchange, multiplier, database
    void ContestsUpDn_Change(int value);
    void LeagueCheck_Click();
    void EnsureLeagueChecked();
    void Fixed_LostFocus();
    void MutSlide_Scroll(int position);
    void DBName_Change();
    void DBBrowse_Click();
    void StopDBRec_Click();

    Program& p_;
    QTabWidget* SSTab1 = nullptr;
    QWidget* speciesTab_ = nullptr;
    QWidget* scriptsPanel_ = nullptr;

    // Buttons below the tabs
    QPushButton *LoadSettings, *SaveSettings, *Cancel, *PauseButton, *StartNew, *OKButton;

    // General: general properties, misc, graphing, population control, veggy energy
    QSlider* FieldSizeSlide;
    QLabel *FWidthLab, *FHeightLab;
    QCheckBox* UserSeed;
    QLineEdit* UserSeedText;
    QCheckBox *ToroidCheck, *TopDownCheck, *RightLeftCheck;
    QLineEdit* CustomWaste;
    UpDown* WasteThresholdUpDown;
    QCheckBox* FixBotRadius;
    QLineEdit* ChartInterval;
    UpDown *UpDown4, *ChartingUpDown5;
    QLineEdit *MaxPopText, *MinVegText, *RepopAmountText, *RepopCooldownText;
    UpDown *MaxPopUpDn, *MinVegUpDn, *RepopAmountUpDown, *RepopCooldownUpDown;
    QLineEdit* MaxNRGText;
    std::array<QRadioButton*, 3> VEGNrgType{};
    QButtonGroup* vegNrgGroup_;
    QLabel* VegNRGTypeText;
    QPushButton* Energy;
    QSlider* BodyNrgDist;

    // Physics and Costs: physics, costs and returned shots, corpse mode, pond mode
    QSlider *MaxVelSlider, *Elasticity;
    QLabel* ElasticityText;
    std::array<QRadioButton*, 3> FluidSolidRadio{};
    QButtonGroup* fluidGroup_;
    QComboBox *DragCombo, *FrictionCombo, *EfficiencyCombo, *GravityCombo, *BrownianCombo;
    QPushButton* ToPhysics;
    std::array<QRadioButton*, 3> CostRadio{};
    QButtonGroup* costGroup_;
    QPushButton* ToCosts;
    QRadioButton *ExchangeProp, *ExchangeFix;
    QLineEdit *Prop, *Fixed;
    UpDown* FixUpDn;
    QCheckBox* CorpseCheck;
    std::array<QRadioButton*, 3> DecayOption{};
    QButtonGroup* decayGroup_;
    QLineEdit *DecayText, *FrequencyText;
    std::array<UpDown*, 2> DecayUpDn{};
    QCheckBox* Pondcheck;
    QLineEdit *LightText, *Gradient, *EnergyScalingFactor;
    UpDown *LightUpDn, *GradientUpDn, *EnergyScalingFactorUpDown;
    QLabel* GradientLabel;
    QGroupBox* LightFrame;
    LightStrata* LightStrataView;

    // Mutations
    QSlider* MutSlide;
    QLabel* MutLab;
    QCheckBox* MutOscill;
    QLineEdit *CyclesHi, *CyclesLo;
    UpDown *CycLoUpDn, *CycHiUpDn;
    QCheckBox* DisableMutationsCheck;

    // Restart and League
    QCheckBox* RestartSimCheck;
    QCheckBox* F1Check;
    QLineEdit* ContestsText;
    UpDown* ContestsUpDn;
    QLineEdit *MaxRoundsToDrawText, *MaxCyclesText;
    std::array<QLineEdit*, 2> MaxhoursTxt{};
    UpDown* FrequencyCheckUpDn;
    QCheckBox* LeagueCheck;
    QPushButton *LeagueF1Option, *LeagueF2Option, *LeageSBOption, *LeagueMBOption;
    QLineEdit* LeaguenameControl;
    std::array<QRadioButton*, 4> Leaguetype{};
    QCheckBox* RerunCheck;

    // Internet
    QLineEdit *IntName, *FtpSrv, *Loginname, *password, *IntFolder;
    QCheckBox* IntActiveCheck;

    // Recording: autosave, database
    QLineEdit *AutoSimTxt, *AutoSimPath, *AutoRobTxt, *AutoRobPath;
    UpDown *AutoSimUpDn, *AutoRobUpDn;
    QCheckBox *DeleteOldFiles, *StripMutationsCheck, *DeleteOldBotFilesCheck;
    QCheckBox *DBEnable, *DBExcludeVegs;
    QLineEdit* DBName;
    QPushButton *DBBrowse, *StopDBRec;
    QLabel* Label50;
};

} // namespace ostrel
