// A one-line label that keeps its whole text but, when the text is wider than the label, draws it
// shortened in the middle with "…" (file paths keep their start and their file name). The whole
// text is also the tool tip.
#pragma once

#include <QFrame>
#include <QString>

class CElidedLabel : public QFrame {
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};
