<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DosLinePage</name>
    <message>
        <source>Get DOS line</source>
        <translation>Снять линию DOS</translation>
    </message>
    <message>
        <source>Export graph</source>
        <translation>Экспорт графика</translation>
    </message>
    <message>
        <source>DOS line: stopped, the tab was left</source>
        <translation>Линия DOS: остановлено, вкладка покинута</translation>
    </message>
    <message>
        <source>DOS line: stopped, another controller was selected</source>
        <translation>Линия DOS: остановлено, выбран другой контроллер</translation>
    </message>
    <message>
        <source>Hysteresis %1 mm, largest deviation from the ideal line %2 mm</source>
        <translation>Гистерезис %1 мм, наибольшее отклонение от идеальной линии %2 мм</translation>
    </message>
    <message>
        <source>%1 steps without an answer</source>
        <translation>%1 шагов без ответа</translation>
    </message>
    <message>
        <source>No graph to export yet</source>
        <translation>Графика для экспорта ещё нет</translation>
    </message>
    <message>
        <source>Export DOS Line</source>
        <translation>Экспорт линии DOS</translation>
    </message>
    <message>
        <source>Graph saved: %1</source>
        <translation>График сохранён: %1</translation>
    </message>
    <message>
        <source>Graph not saved: %1</source>
        <translation>График не сохранён: %1</translation>
    </message>
</context>
<context>
    <name>FClient</name>
    <message>
        <source>&lt;img src=&quot;:resource/images/broken-link.png&quot;/&gt; No back connection</source>
        <translation>&lt;img src=&quot;:resource/images/broken-link.png&quot;/&gt; Нет обратной связи</translation>
    </message>
    <message>
        <source>Error </source>
        <translation>Ошибка </translation>
    </message>
    <message>
        <source> in Command 0x</source>
        <translation> в команде 0x</translation>
    </message>
</context>
<context>
    <name>GraphPage</name>
    <message>
        <source>Amplitude Sin, %</source>
        <translation>Амплитуда синуса, %</translation>
    </message>
    <message>
        <source>Period Sin, Hz</source>
        <translation>Частота синуса, Гц</translation>
    </message>
    <message>
        <source>Time Sin, ms</source>
        <translation>Время синуса, мс</translation>
    </message>
    <message>
        <source>Amplitude Meandr 1, %</source>
        <translation>Амплитуда меандра 1, %</translation>
    </message>
    <message>
        <source>Time Meandr 1, s</source>
        <translation>Время меандра 1, с</translation>
    </message>
    <message>
        <source>Amplitude Meandr 2, %</source>
        <translation>Амплитуда меандра 2, %</translation>
    </message>
    <message>
        <source>Time Meandr 2, s</source>
        <translation>Время меандра 2, с</translation>
    </message>
    <message>
        <source>Period Of Samples, Hz</source>
        <translation>Частота выборок, Гц</translation>
    </message>
    <message>
        <source>Time Sin, s</source>
        <translation>Время синуса, с</translation>
    </message>
    <message>
        <source>Export graph</source>
        <translation>Экспорт графика</translation>
    </message>
    <message>
        <source>TASK</source>
        <translation>ЗАДАНИЕ</translation>
    </message>
    <message>
        <source>TestDynamic</source>
        <translation>Тест динамики</translation>
    </message>
    <message>
        <source>Response: %1 samples are not numbers and are not drawn</source>
        <translation>Отклик: %1 отсчётов не являются числами и не показаны</translation>
    </message>
    <message>
        <source>No graph to export yet</source>
        <translation>Графика для экспорта ещё нет</translation>
    </message>
    <message>
        <source>Export Response Graph</source>
        <translation>Экспорт графика отклика</translation>
    </message>
    <message>
        <source>Graph saved: %1</source>
        <translation>График сохранён: %1</translation>
    </message>
    <message>
        <source>Graph not saved: %1</source>
        <translation>График не сохранён: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Zozide Settings</source>
        <translation>Настройка Zozide</translation>
    </message>
    <message>
        <source>Init OK</source>
        <translation>Инициализация выполнена</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Управление</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Отладка</translation>
    </message>
    <message>
        <source>Modes</source>
        <translation>Режимы</translation>
    </message>
    <message>
        <source>Inp.signal</source>
        <translation>Вх.сигнал</translation>
    </message>
    <message>
        <source>Out 4..20mA</source>
        <translation>Вых. 4..20мА</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>Graph</source>
        <translation>График</translation>
    </message>
    <message>
        <source>PID</source>
        <translation>ПИД</translation>
    </message>
    <message>
        <source>ENGINE</source>
        <translation>ДВИГАТЕЛЬ</translation>
    </message>
    <message>
        <source>DOS Line</source>
        <translation>Линия ДОС</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Система</translation>
    </message>
    <message>
        <source>Synchronization</source>
        <translation>Синхронизация</translation>
    </message>
    <message>
        <source>Time for exit to task</source>
        <translation>Время выхода на задание</translation>
    </message>
    <message>
        <source>Exit of task mistake</source>
        <translation>Ошибка выхода на задание</translation>
    </message>
    <message>
        <source>Multi task control</source>
        <translation>Групповое задание</translation>
    </message>
    <message>
        <source>Time for exit to task, ms</source>
        <translation>Время выхода на задание, мс</translation>
    </message>
    <message>
        <source>Exit of task mistake, mm</source>
        <translation>Ошибка выхода на задание, мм</translation>
    </message>
    <message>
        <source>Password for settings</source>
        <translation>Пароль для настроек</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Связь</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-адрес</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Задать</translation>
    </message>
    <message>
        <source>Set Task</source>
        <translation>Уставка</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Задание</translation>
    </message>
    <message>
        <source>Dos</source>
        <translation>ДОС</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Ошибки</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Предупреждения</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>Service and tuning tool for networked Zozide valve controllers.</source>
        <translation>Программа обслуживания и настройки сетевых контроллеров клапанов Zozide.</translation>
    </message>
    <message>
        <source>Qt version %1</source>
        <translation>Версия Qt %1</translation>
    </message>
    <message>
        <source>Save to Zozide</source>
        <translation>Записать в Zozide</translation>
    </message>
    <message>
        <source>Get from Zozide</source>
        <translation>Прочитать из Zozide</translation>
    </message>
    <message>
        <source>Reserve copy</source>
        <translation>Резервная копия</translation>
    </message>
    <message>
        <source>Save to file</source>
        <translation>Сохранить в файл</translation>
    </message>
    <message>
        <source>Upload from file</source>
        <translation>Загрузить из файла</translation>
    </message>
    <message>
        <source>Save Timers config</source>
        <translation>Записать таймеры</translation>
    </message>
    <message>
        <source>Get Timers config</source>
        <translation>Прочитать таймеры</translation>
    </message>
    <message>
        <source>Timers reserve copy</source>
        <translation>Резервная копия таймеров</translation>
    </message>
    <message>
        <source>Zozide Settings (*.clps);;All Files (*)</source>
        <translation>Настройки Zozide (*.clps);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Save Reserve Copy</source>
        <translation>Сохранить резервную копию</translation>
    </message>
    <message>
        <source>Reserve copy not saved: %1</source>
        <translation>Резервная копия не сохранена: %1</translation>
    </message>
    <message>
        <source>Load Reserve Copy</source>
        <translation>Загрузить резервную копию</translation>
    </message>
    <message>
        <source>Zozide Timers (*.clpt);;All Files (*)</source>
        <translation>Таймеры Zozide (*.clpt);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Save Timers Reserve Copy</source>
        <translation>Сохранить резервную копию таймеров</translation>
    </message>
    <message>
        <source>Load Timers Reserve Copy</source>
        <translation>Загрузить резервную копию таймеров</translation>
    </message>
</context>
<context>
    <name>PopupA</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>out of</source>
        <translation>вне диапазона</translation>
    </message>
</context>
<context>
    <name>PopupInfo</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>CSV (*.csv);;PNG (*.png);;PDF (*.pdf)</source>
        <translation>CSV (*.csv);;PNG (*.png);;PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>ResponseGraph</name>
    <message>
        <source>Channel 1</source>
        <translation>Канал 1</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Канал 2</translation>
    </message>
    <message>
        <source>Time, msec</source>
        <translation>Время, мс</translation>
    </message>
    <message>
        <source>DOS, mm</source>
        <translation>DOS, мм</translation>
    </message>
</context>
<context>
    <name>SensorLineGraph</name>
    <message>
        <source>Ideal</source>
        <translation>Идеальная</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>PWM, mm</source>
        <translation>PWM, мм</translation>
    </message>
    <message>
        <source>DOS, mm</source>
        <translation>DOS, мм</translation>
    </message>
</context>
<context>
    <name>SensorLineSweep</name>
    <message>
        <source>DOS line: the stroke is not a number</source>
        <translation>Линия DOS: ход не является числом</translation>
    </message>
    <message>
        <source>DOS line: no stroke to sweep (stroke + %1 mm, - %2 mm)</source>
        <translation>Линия DOS: нет хода для прохода (ход + %1 мм, - %2 мм)</translation>
    </message>
    <message>
        <source>DOS line: the stroke is longer than %1 mm</source>
        <translation>Линия DOS: ход длиннее %1 мм</translation>
    </message>
    <message>
        <source>DOS line: no controller to sweep</source>
        <translation>Линия DOS: нет контроллера для прохода</translation>
    </message>
    <message>
        <source>DOS line: no answer from the controller, the sweep is stopped</source>
        <translation>Линия DOS: контроллер не отвечает, проход остановлен</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Settings not saved: %1</source>
        <translation>Настройки не сохранены: %1</translation>
    </message>
</context>
<context>
    <name>cSwitcher</name>
    <message>
        <source>Enter period of getting moment values (mSec)</source>
        <translation>Введите период получения мгновенных значений (мс)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Service and tuning tool for Zozide valve controllers.</source>
        <translation>Программа обслуживания и настройки контроллеров клапанов Zozide.</translation>
    </message>
    <message>
        <source>Folder of network.ini and the settings files (default: csv beside the program). Created when missing.</source>
        <translation>Папка network.ini и файлов настроек (по умолчанию csv рядом с программой). Создаётся, если её нет.</translation>
    </message>
</context>
<context>
    <name>storage</name>
    <message>
        <source>File %1 is shorter than %2 bytes and was not read</source>
        <translation>Файл %1 короче %2 байт и не прочитан</translation>
    </message>
</context>
</TS>
