#pragma once

#include <QFrame>

class BevelLabel;
class FontListDelegate;
class FontListModel;
class FontListView;
class QCheckBox;
class QHeaderView;
class QToolButton;

// The font panel: the title strip with its two filter check boxes and the kind button, the
// header whose sections set the columns, and the list of families drawn with their samples.
// It handles what happens inside it (column tracking, the sorting switch) and signals what the
// user asked for beyond it.
class FontListPanel : public QFrame
{
    Q_OBJECT

public:
    // The panel's width as the window is laid out at first.
    static constexpr int DesignWidth = 199;

    explicit FontListPanel(QWidget* parent = nullptr);

    FontListModel& rows() const { return *m_model; }
    FontListView* list() const { return m_list; }

    bool showsVertical() const;
    void setShowsVertical(bool on);
    bool trueTypeOnly() const;
    void setTrueTypeOnly(bool on);
    // What the sample column shows: `text`, or each family's own name.
    void setSample(const QString& text, bool useFamilyName);

    // The panel's width at which the title strip shows its caption and every control whole,
    // apart: DesignWidth unless the interface font needs more.
    int titleStripWidth() const;

    // The selected row; throws Exception (the list's index error) when no row is selected.
    int selectedRow() const;

Q_SIGNALS:
    // A row was selected or clicked by the user, or a typing search ran in the empty list.
    void rowChosen();
    void filterClicked();
    void kindButtonClicked();
    void kindMenuRequested();
    void sampleTextRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createTitleStrip();
    void createHeader();
    void createList();
    void createFilters();
    void placeFilters();
    void followPalette();
    void connectSignals();
    void onSectionClicked(int section);
    void switchSorting();

    BevelLabel* m_title = nullptr;
    QWidget* m_filters = nullptr; // the strip's controls
    QCheckBox* m_showVertical = nullptr;
    QCheckBox* m_trueTypeOnly = nullptr;
    QToolButton* m_kindButton = nullptr;
    QHeaderView* m_header = nullptr;
    FontListModel* m_model = nullptr;
    FontListView* m_list = nullptr;
    FontListDelegate* m_delegate = nullptr;
    int m_titleStripWidth = DesignWidth;
};
