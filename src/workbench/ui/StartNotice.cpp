#include "workbench/ui/StartNotice.h"

#include "platform/Colors.h"

#include <QLabel>

namespace qvx {

QLabel* MakeStartNotice(QWidget* sheet)
{
    constexpr TColor kNoticeTextColor = 1344423;
    auto* notice = new QLabel(sheet);
    notice->setObjectName(QStringLiteral("lblYellowNotify"));
    notice->setGeometry(8, 8, 252, 64);
    notice->setText(
        QStringLiteral("Чтобы начать работу, \n"
                       "нажми кнопку \"Лабораторная работа\".\n"
                       "Описание программы смотри в меню \n"
                       "(пункт \"Помощь\\Справка\") или F1"));
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font(QStringLiteral("MS Sans Serif"));
    // Where the classic font is missing, a sans font with Cyrillic letters,
    // the narrower first.
    font.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    notice->setFont(font);
    // The notice sizes itself to its text, as the classic label does; in a
    // wider fallback font it grows beyond its 252×64 rather than cut lines.
    notice->resize(notice->size().expandedTo(notice->sizeHint()));
    QPalette palette = notice->palette();
    palette.setColor(QPalette::Window, ColorToQColor(clInfoBk));
    palette.setColor(QPalette::WindowText, ColorToQColor(kNoticeTextColor));
    notice->setPalette(palette);
    notice->setAutoFillBackground(true);
    // Clicks on the notice reach the sheet beneath, like clicks anywhere else on it.
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);

    return notice;
}

}  // namespace qvx
