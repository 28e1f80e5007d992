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
    <message>
        <source>Data folder: %1</source>
        <translation>Папка данных: %1</translation>
    </message>
    <message>
        <source>Language (takes effect at the next start):</source>
        <translation>Язык (действует со следующего запуска):</translation>
    </message>
    <message>
        <source>The language changes at the next start</source>
        <translation>Язык сменится при следующем запуске</translation>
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
        <source>Folder of network.ini and the settings files (default: csv beside the program when writable, else the user&apos;s data folder). Created when missing.</source>
        <translation>Папка network.ini и файлов настроек (по умолчанию: csv рядом с программой, если в неё можно писать, иначе папка данных пользователя). Создаётся, если её нет.</translation>
    </message>
    <message>
        <source>Language of the texts: ru or en (default: the choice saved on the About page, else ru).</source>
        <translation>Язык текстов: ru или en (по умолчанию: выбор, сохранённый на странице «О программе», иначе ru).</translation>
    </message>
    <message>
        <source>Service and tuning tool for Zozide valve controllers.
Qt&apos;s own options (-platform, -style, -geometry, -reverse, ...) are accepted as well.</source>
        <translation>Программа обслуживания и настройки контроллеров клапанов Zozide.
Принимаются и собственные параметры Qt (-platform, -style, -geometry, -reverse, ...).</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos;.</source>
        <translation>Справка: «%1 --help».</translation>
    </message>
    <message>
        <source>The data folder is empty.</source>
        <translation>Не указана папка данных.</translation>
    </message>
    <message>
        <source>Unknown language &apos;%1&apos; (use %2).</source>
        <translation>Неизвестный язык «%1» (укажите %2).</translation>
    </message>
    <message>
        <source>Cannot create the data folder %1</source>
        <translation>Не удаётся создать папку данных %1</translation>
    </message>
    <message>
        <source>Translation %1 not found or unreadable in %2; the texts stay English</source>
        <translation>Перевод %1 не найден или не читается в %2; тексты остаются английскими</translation>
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
