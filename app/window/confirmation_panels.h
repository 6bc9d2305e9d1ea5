#pragma once
// The two questions a recording start asks inside the window: the overwrite panel (Panel1) and
// the window-too-long panel (Panel2).
#include <QFrame>
#include <cstdint>

inline constexpr int32_t AnswerPending = 0;
inline constexpr int32_t AnswerYes = 1;
inline constexpr int32_t AnswerNo = 2;

extern int32_t OverwriteAnswer;
extern int32_t WindowAnswer;

// Shows the panel and handles events, sleeping until the next one, until the answer is set.
// The worker's handed-over calls go on running meanwhile.
void waitForAnswer(QWidget* panel, const int32_t& answer);
// Answers a waiting question with "NE" and marks the start in progress as cancelled.
void cancelPendingQuestion();

// The frame of such a question, on its own inside the window. Assistive tools see it as an alert,
// named by its question (its accessible name and description): a screen reader takes its showing
// and the focus entering it for a question to read out, as it does for a message box.
class QuestionPanel : public QFrame {
    Q_OBJECT

public:
    explicit QuestionPanel(QWidget* parent);
};
