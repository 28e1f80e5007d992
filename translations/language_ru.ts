<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
    <name>InputSignalPage</name>
    <message>
        <source>Mode pins</source>
        <translation>Выводы режима</translation>
    </message>
    <message>
        <source>NAMP ADC</source>
        <translation>АЦП NAMP</translation>
    </message>
    <message>
        <source>NAMP, mA</source>
        <translation>NAMP, мА</translation>
    </message>
    <message>
        <source>Offset NAMP</source>
        <translation>Смещ. NAMP</translation>
    </message>
    <message>
        <source>Calibration NAMP</source>
        <translation>Калибровка NAMP</translation>
    </message>
    <message>
        <source>VAL-</source>
        <translation>ЗНАЧ-</translation>
    </message>
    <message>
        <source>Calib. NAMP VAL-</source>
        <translation>Калибр. NAMP ЗНАЧ-</translation>
    </message>
    <message>
        <source>ADC-</source>
        <translation>АЦП-</translation>
    </message>
    <message>
        <source>Calib. NAMP ADC-</source>
        <translation>Калибр. NAMP АЦП-</translation>
    </message>
    <message>
        <source>ADC0</source>
        <translation>АЦП0</translation>
    </message>
    <message>
        <source>Calib. NAMP ADC 0</source>
        <translation>Калибр. NAMP АЦП 0</translation>
    </message>
    <message>
        <source>ADC+</source>
        <translation>АЦП+</translation>
    </message>
    <message>
        <source>Calib. NAMP ADC+</source>
        <translation>Калибр. NAMP АЦП+</translation>
    </message>
    <message>
        <source>VAL+</source>
        <translation>ЗНАЧ+</translation>
    </message>
    <message>
        <source>Calib. NAMP VAL+</source>
        <translation>Калибр. NAMP ЗНАЧ+</translation>
    </message>
    <message>
        <source>Suppression signal</source>
        <translation>Подавление сигнала</translation>
    </message>
    <message>
        <source>Suppression</source>
        <translation>Подавление</translation>
    </message>
    <message>
        <source>from ADC</source>
        <translation>из АЦП</translation>
    </message>
    <message>
        <source>-15..+15mA</source>
        <translation>-15..+15мА</translation>
    </message>
    <message>
        <source>-10..+10V</source>
        <translation>-10..+10В</translation>
    </message>
    <message>
        <source>-10..+10mA</source>
        <translation>-10..+10мА</translation>
    </message>
    <message>
        <source>4..20mA</source>
        <translation>4..20мА</translation>
    </message>
    <message>
        <source>Inversion signal</source>
        <translation>Инверсия сигнала</translation>
    </message>
    <message>
        <source>Task by inp. signal</source>
        <translation>Задание от вх. сигнала</translation>
    </message>
    <message>
        <source>Task by Ethernet</source>
        <translation>Задание по Ethernet</translation>
    </message>
    <message>
        <source>Task by PID</source>
        <translation>Задание от ПИД</translation>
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
    <name>OutputsPage</name>
    <message>
        <source>DAC Value</source>
        <translation>Код ЦАП</translation>
    </message>
    <message>
        <source>DAC 4mA </source>
        <translation>ЦАП 4мА </translation>
    </message>
    <message>
        <source>DAC 20mA </source>
        <translation>ЦАП 20мА </translation>
    </message>
    <message>
        <source>DOS to Current 4..20mA</source>
        <translation>ДОС в ток 4..20мА</translation>
    </message>
    <message>
        <source>Output, mA</source>
        <translation>Выход, мА</translation>
    </message>
    <message>
        <source>DOS Current, A</source>
        <translation>Ток ДОС, А</translation>
    </message>
    <message>
        <source>Current, A</source>
        <translation>Ток, А</translation>
    </message>
    <message>
        <source>Power digital</source>
        <translation>Питание цифр.</translation>
    </message>
    <message>
        <source>STOP DRIVE</source>
        <translation>СТОП ПРИВОД</translation>
    </message>
    <message>
        <source>Drive Level</source>
        <translation>Ур. привода</translation>
    </message>
    <message>
        <source>Reset Divider</source>
        <translation>Сброс делителя</translation>
    </message>
    <message>
        <source>PWM</source>
        <translation>ШИМ</translation>
    </message>
    <message>
        <source>PWM +</source>
        <translation>ШИМ +</translation>
    </message>
    <message>
        <source>PWM -</source>
        <translation>ШИМ -</translation>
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
