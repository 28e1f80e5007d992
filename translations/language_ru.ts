<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CorrectionLinePage</name>
    <message>
        <source>Up Line</source>
        <translation>Линия вверх</translation>
    </message>
    <message>
        <source>Down Line</source>
        <translation>Линия вниз</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копия</translation>
    </message>
    <message>
        <source>Current, mA</source>
        <translation>Ток, мА</translation>
    </message>
    <message>
        <source>Oil flow, l/min</source>
        <translation>Расход, л/мин</translation>
    </message>
    <message>
        <source>Calc</source>
        <translation>Расч.</translation>
    </message>
    <message>
        <source>Correction</source>
        <translation>Коррекция</translation>
    </message>
    <message>
        <source>Calculate the Up Line</source>
        <translation>Рассчитать линию вверх</translation>
    </message>
    <message>
        <source>Calculate the Down Line</source>
        <translation>Рассчитать линию вниз</translation>
    </message>
    <message>
        <source>Correction On/Off</source>
        <translation>Коррекция вкл/выкл</translation>
    </message>
    <message>
        <source>Count of points</source>
        <translation>Количество точек</translation>
    </message>
    <message>
        <source>Ideal line coef.</source>
        <translation>Коэф. идеальной линии</translation>
    </message>
    <message>
        <source>Tilt line</source>
        <translation>Наклон линии</translation>
    </message>
    <message>
        <source>Ideal line offset</source>
        <translation>Смещение идеальной линии</translation>
    </message>
    <message>
        <source>Offset Y, L/min</source>
        <translation>Смещение Y, л/мин</translation>
    </message>
    <message>
        <source>No Sensing Zone(On/Off)</source>
        <translation>Зона нечувствительности (вкл/выкл)</translation>
    </message>
    <message>
        <source>No Sensing Zone-</source>
        <translation>Зона нечувствительности-</translation>
    </message>
    <message>
        <source>No Sensing Zone -, mA</source>
        <translation>Зона нечувствительности -, мА</translation>
    </message>
    <message>
        <source>No Sensing Zone+</source>
        <translation>Зона нечувствительности+</translation>
    </message>
    <message>
        <source>No Sensing Zone +, mA</source>
        <translation>Зона нечувствительности +, мА</translation>
    </message>
    <message>
        <source>the value %1 is not accepted</source>
        <translation>значение %1 не принято</translation>
    </message>
    <message>
        <source>"Count of points" must be 1 to 20</source>
        <translation>«Количество точек» должно быть от 1 до 20</translation>
    </message>
    <message>
        <source>the ideal flow at the last point is 0</source>
        <translation>идеальный расход в последней точке равен 0</translation>
    </message>
    <message>
        <source>the result is not a number</source>
        <translation>результат не является числом</translation>
    </message>
    <message>
        <source>%1 lies outside -1..1</source>
        <translation>%1 вне диапазона -1..1</translation>
    </message>
    <message>
        <source>no such point</source>
        <translation>нет такой точки</translation>
    </message>
    <message>
        <source>%1, point %2: %3</source>
        <translation>%1, точка %2: %3</translation>
    </message>
    <message>
        <source>Correction not computed: %1</source>
        <translation>Коррекция не рассчитана: %1</translation>
    </message>
    <message>
        <source>Correction not computed for %1 points; first: %2</source>
        <translation>Коррекция не рассчитана для %1 точек; первая: %2</translation>
    </message>
</context>
<context>
    <name>CorrectionPlot</name>
    <message>
        <source>Curent, mA</source>
        <translation>Ток, мА</translation>
    </message>
    <message>
        <source>Oil flow, l/min</source>
        <translation>Расход, л/мин</translation>
    </message>
    <message>
        <source>Ideal line</source>
        <translation>Идеальная линия</translation>
    </message>
    <message>
        <source>Up Line</source>
        <translation>Линия вверх</translation>
    </message>
    <message>
        <source>Down Line</source>
        <translation>Линия вниз</translation>
    </message>
</context>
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
        <source>&lt;img src=":resource/images/broken-link.png"/&gt; No back connection</source>
        <translation>&lt;img src=":resource/images/broken-link.png"/&gt; Нет обратной связи</translation>
    </message>
    <message>
        <source>Error </source>
        <translation>Ошибка </translation>
    </message>
    <message>
        <source> in Command 0x</source>
        <translation> в команде 0x</translation>
    </message>
    <message>
        <source>Settings not stored: no settings received from this controller yet</source>
        <translation>Настройки не записаны: от этого контроллера ещё не получены настройки</translation>
    </message>
    <message>
        <source>Correction line not stored: none received from this controller yet</source>
        <translation>Линия коррекции не записана: от этого контроллера она ещё не получена</translation>
    </message>
    <message>
        <source>Timers config not stored: none received from this controller yet</source>
        <translation>Настройки таймеров не записаны: от этого контроллера они ещё не получены</translation>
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
    <message>
        <source>Settings push held: waiting for the settings of %1</source>
        <translation>Передача настроек приостановлена: ожидаются настройки %1</translation>
    </message>
    <message>
        <source>Not sent: the IP address needs four numbers of 0..255</source>
        <translation>Не отправлено: IP-адрес должен состоять из четырёх чисел 0..255</translation>
    </message>
    <message>
        <source>Not sent: the MAC address needs six hexadecimal pairs</source>
        <translation>Не отправлено: MAC-адрес должен состоять из шести шестнадцатеричных пар</translation>
    </message>
    <message>
        <source>Not sent: the port must be 1..65535</source>
        <translation>Не отправлено: порт должен быть в пределах 1..65535</translation>
    </message>
    <message>
        <source>No settings from the controller after %1 requests: the settings push stays held until "Get from Zozide" gets them</source>
        <translation>Контроллер не прислал настройки после %1 запросов: передача настроек приостановлена, пока их не получит «Прочитать из Zozide»</translation>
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
    <name>ModesPage</name>
    <message>
        <source>DOS N</source>
        <translation>ДОС №</translation>
    </message>
    <message>
        <source>MM -</source>
        <translation>ММ -</translation>
    </message>
    <message>
        <source>ADC -</source>
        <translation>АЦП -</translation>
    </message>
    <message>
        <source>ADC 0</source>
        <translation>АЦП 0</translation>
    </message>
    <message>
        <source>ADC +</source>
        <translation>АЦП +</translation>
    </message>
    <message>
        <source>MM +</source>
        <translation>ММ +</translation>
    </message>
    <message>
        <source>Kos</source>
        <translation>Kos</translation>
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
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>PID</source>
        <translation>ПИД</translation>
    </message>
    <message>
        <source>OC</source>
        <translation>ОС</translation>
    </message>
    <message>
        <source>NOL ADC -</source>
        <translation>НОЛЬ АЦП -</translation>
    </message>
    <message>
        <source>DOS 0 ADC</source>
        <translation>ДОС 0 АЦП</translation>
    </message>
    <message>
        <source>DOS 1 ADC</source>
        <translation>ДОС 1 АЦП</translation>
    </message>
    <message>
        <source>CONT 3 ADC</source>
        <translation>КАН 3 АЦП</translation>
    </message>
    <message>
        <source>DOS Offset</source>
        <translation>Смещение ДОС</translation>
    </message>
    <message>
        <source>DOS 0 Amplify</source>
        <translation>Усиление ДОС 0</translation>
    </message>
    <message>
        <source>DOS 1 Amplify</source>
        <translation>Усиление ДОС 1</translation>
    </message>
    <message>
        <source>PWM</source>
        <translation>ШИМ</translation>
    </message>
    <message>
        <source>PWM Emulate</source>
        <translation>Эмуляция ШИМ</translation>
    </message>
    <message>
        <source>No live ADC code for row %1</source>
        <translation>Нет текущего кода АЦП для строки %1</translation>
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
    <name>PageProcedureHost</name>
    <message>
        <source>"settings.ini" not written</source>
        <translation>"settings.ini" не записан</translation>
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
    <name>Procedure</name>
    <message>
        <source>%1 cancelled: another controller was selected</source>
        <translation>%1 отменена: выбран другой контроллер</translation>
    </message>
    <message>
        <source>%1: no reading from the controller for %2 s, stopped</source>
        <translation>%1: нет показаний контроллера %2 с, остановлено</translation>
    </message>
    <message>
        <source>%1: waiting for a reading</source>
        <translation>%1: ожидание показаний</translation>
    </message>
</context>
<context>
    <name>ProceduresPanel</name>
    <message>
        <source>Auto Calibrate</source>
        <translation>Автокалибровка</translation>
    </message>
    <message>
        <source>Auto Strob</source>
        <translation>Автостроб</translation>
    </message>
    <message>
        <source>Calibrate DOS2</source>
        <translation>Калибровать ДОС2</translation>
    </message>
    <message>
        <source>Automatic procedure cancelled (Esc)</source>
        <translation>Автоматическая процедура отменена (Esc)</translation>
    </message>
    <message>
        <source>Automatic procedure cancelled: another controller was selected</source>
        <translation>Автоматическая процедура отменена: выбран другой контроллер</translation>
    </message>
    <message>
        <source>Auto Calibrate cancelled</source>
        <translation>Автокалибровка отменена</translation>
    </message>
    <message>
        <source>Auto Strob is running: press it again or Esc to cancel it</source>
        <translation>Идёт автостроб: нажмите его ещё раз или Esc для отмены</translation>
    </message>
    <message>
        <source>Auto Strob cancelled</source>
        <translation>Автостроб отменён</translation>
    </message>
    <message>
        <source>Auto Calibrate is running: press it again or Esc to cancel it</source>
        <translation>Идёт автокалибровка: нажмите её ещё раз или Esc для отмены</translation>
    </message>
    <message>
        <source>Automatic procedure cancelled: the Settings page was left</source>
        <translation>Автоматическая процедура отменена: страница настроек закрыта</translation>
    </message>
    <message>
        <source>Automatic procedure cancelled: the "Modes" tab was left</source>
        <translation>Автоматическая процедура отменена: вкладка "Режимы" закрыта</translation>
    </message>
    <message>
        <source>Automatic procedure cancelled: the window is closing</source>
        <translation>Автоматическая процедура отменена: окно закрывается</translation>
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
    <name>RegulatorPage</name>
    <message>
        <source>Включить</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>имитацию мотора</source>
        <translation>имитацию мотора</translation>
    </message>
    <message>
        <source>Kp</source>
        <translation>Kp</translation>
    </message>
    <message>
        <source>Ku</source>
        <translation>Ku</translation>
    </message>
    <message>
        <source>Ku %</source>
        <translation>Ku %</translation>
    </message>
    <message>
        <source>Kd</source>
        <translation>Kd</translation>
    </message>
    <message>
        <source>Kus</source>
        <translation>Kus</translation>
    </message>
    <message>
        <source>Aos</source>
        <translation>Aos</translation>
    </message>
    <message>
        <source>aos</source>
        <translation>aos</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>Ask</translation>
    </message>
    <message>
        <source>Ausk</source>
        <translation>Ausk</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Граница</translation>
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
    <name>SensorCalibration</name>
    <message>
        <source>Auto Calibrate</source>
        <translation>Автокалибровка</translation>
    </message>
    <message>
        <source>%1: started</source>
        <translation>%1: запущена</translation>
    </message>
    <message>
        <source>%1: %2, try %3 of %4, DOS 0 ADC %5</source>
        <translation>%1: %2, попытка %3 из %4, ДОС 0 АЦП %5</translation>
    </message>
    <message>
        <source>offset search</source>
        <translation>поиск смещения</translation>
    </message>
    <message>
        <source>%1: offset not found in %2 readings</source>
        <translation>%1: смещение не найдено за %2 измерений</translation>
    </message>
    <message>
        <source>gain search</source>
        <translation>поиск усиления</translation>
    </message>
    <message>
        <source>%1: gain not found in %2 readings</source>
        <translation>%1: усиление не найдено за %2 измерений</translation>
    </message>
    <message>
        <source>negative check</source>
        <translation>проверка отрицательной стороны</translation>
    </message>
    <message>
        <source>%1: negative check read %2, outside 100..300</source>
        <translation>%1: проверка отрицательной стороны дала %2, вне 100..300</translation>
    </message>
    <message>
        <source>%1: stopped after the negative check ("Calibrate DOS2" is on)</source>
        <translation>%1: остановлена после проверки отрицательной стороны (включено "Калибровать ДОС2")</translation>
    </message>
    <message>
        <source>%1: done</source>
        <translation>%1: выполнено</translation>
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
    <name>StrobeTuning</name>
    <message>
        <source>Auto Strob</source>
        <translation>Автостроб</translation>
    </message>
    <message>
        <source>%1: started, reading the timers back</source>
        <translation>%1: запущен, чтение таймеров</translation>
    </message>
    <message>
        <source>%1: %2 step %3, try %4, delay %5, DOS 0 ADC %6, best %7</source>
        <translation>%1: %2 шаг %3, попытка %4, задержка %5, ДОС 0 АЦП %6, лучшее %7</translation>
    </message>
    <message>
        <source>coarse</source>
        <translation>грубый</translation>
    </message>
    <message>
        <source>fine</source>
        <translation>точный</translation>
    </message>
    <message>
        <source>%1: the reading still rises at delay %2, the end of the delay's range; no maximum found</source>
        <translation>%1: показание ещё растёт при задержке %2, конце диапазона задержки; максимум не найден</translation>
    </message>
    <message>
        <source>StrobAuto is OK!</source>
        <translation>StrobAuto is OK!</translation>
    </message>
    <message>
        <source>%1: done, delay %2</source>
        <translation>%1: выполнено, задержка %2</translation>
    </message>
</context>
<context>
    <name>TimersPage</name>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Порядок</translation>
    </message>
    <message>
        <source>Prescaler</source>
        <translation>Предделитель</translation>
    </message>
    <message>
        <source>Div</source>
        <translation>Дел.</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Период</translation>
    </message>
    <message>
        <source>Channel </source>
        <translation>Канал </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Pulse</source>
        <translation>Импульс</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Задержка</translation>
    </message>
    <message>
        <source>Polar</source>
        <translation>Полярн.</translation>
    </message>
    <message>
        <source>En</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <source>Start Order</source>
        <translation>Порядок запуска</translation>
    </message>
    <message>
        <source>Clock Division</source>
        <translation>Деление частоты</translation>
    </message>
</context>
<context>
    <name>builders</name>
    <message>
        <source>%1: %2 = %3 refused, kept %4</source>
        <translation>%1: %2 = %3 отклонено, оставлено %4</translation>
    </message>
    <message>
        <source>Up Line</source>
        <translation>Линия вверх</translation>
    </message>
    <message>
        <source>Down Line</source>
        <translation>Линия вниз</translation>
    </message>
    <message>
        <source>"Current, mA" of point %1</source>
        <translation>«Ток, мА» точки %1</translation>
    </message>
    <message>
        <source>"Oil flow, l/min" of point %1</source>
        <translation>«Расход, л/мин» точки %1</translation>
    </message>
    <message>
        <source>"Correction" of point %1</source>
        <translation>«Коррекция» точки %1</translation>
    </message>
    <message>
        <source>"Tilt line"</source>
        <translation>«Наклон линии»</translation>
    </message>
    <message>
        <source>"Offset Y, L/min"</source>
        <translation>«Смещение Y, л/мин»</translation>
    </message>
    <message>
        <source>"Count of points"</source>
        <translation>«Количество точек»</translation>
    </message>
    <message>
        <source>%1 of timer %2</source>
        <translation>%1 таймера %2</translation>
    </message>
    <message>
        <source>"Start Order"</source>
        <translation>«Порядок запуска»</translation>
    </message>
    <message>
        <source>"Prescaler"</source>
        <translation>«Предделитель»</translation>
    </message>
    <message>
        <source>"Period"</source>
        <translation>«Период»</translation>
    </message>
    <message>
        <source>"Clock Division"</source>
        <translation>«Деление частоты»</translation>
    </message>
    <message>
        <source>%1 of timer %2, channel %3</source>
        <translation>%1 таймера %2, канал %3</translation>
    </message>
    <message>
        <source>"Pulse"</source>
        <translation>«Импульс»</translation>
    </message>
    <message>
        <source>"Delay"</source>
        <translation>«Задержка»</translation>
    </message>
    <message>
        <source>"TASK" of column %1</source>
        <translation>"ЗАДАНИЕ" столбца %1</translation>
    </message>
    <message>
        <source>"No Sensing Zone -, mA"</source>
        <translation>"Зона нечувствительности -, мА"</translation>
    </message>
    <message>
        <source>"No Sensing Zone +, mA"</source>
        <translation>"Зона нечувствительности +, мА"</translation>
    </message>
</context>
<context>
    <name>cGlobalData</name>
    <message>
        <source>%1 (%2 times)</source>
        <translation>%1 (%2 раз)</translation>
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
        <source>Folder of network.ini and the settings files (default: csv beside the program when writable, else the user's data folder). Created when missing.</source>
        <translation>Папка network.ini и файлов настроек (по умолчанию: csv рядом с программой, если в неё можно писать, иначе папка данных пользователя). Создаётся, если её нет.</translation>
    </message>
    <message>
        <source>Language of the texts: ru or en (default: the choice saved on the About page, else ru).</source>
        <translation>Язык текстов: ru или en (по умолчанию: выбор, сохранённый на странице «О программе», иначе ru).</translation>
    </message>
    <message>
        <source>Service and tuning tool for Zozide valve controllers.
Qt's own options (-platform, -style, -geometry, -reverse, ...) are accepted as well.</source>
        <translation>Программа обслуживания и настройки контроллеров клапанов Zozide.
Принимаются и собственные параметры Qt (-platform, -style, -geometry, -reverse, ...).</translation>
    </message>
    <message>
        <source>Try '%1 --help'.</source>
        <translation>Справка: «%1 --help».</translation>
    </message>
    <message>
        <source>The data folder is empty.</source>
        <translation>Не указана папка данных.</translation>
    </message>
    <message>
        <source>Unknown language '%1' (use %2).</source>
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