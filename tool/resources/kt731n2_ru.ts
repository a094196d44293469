<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>Обновление прошивки KT900</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Устройство не обнаружено</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Закройте все программы, использующие KT900 (например, Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Убедитесь, что устройство KT900 правильно подключено, и нажмите «Обновить».</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Проблема не решена?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Обнаружена неисправность устройства.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Перейдите по ссылке ниже, чтобы ознакомиться с инструкциями в разделе FAQ.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Доступна новая версия, рекомендуем обновиться до последней версии</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Текущая версия:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Версия обновления:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Сведения об обновлении:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Продолжить</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>У вас уже установлена версия обновления</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Текущая версия:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Версия обновления:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Выход</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>Текущая версия новее версии обновления. Вернуться к более старой версии?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Текущая версия:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Версия обновления:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Сведения об обновлении:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Продолжить</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Подтвердите обновление прошивки</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.Обновление займёт около 2 минут</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Не отключайте устройство во время обновления.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Не запускайте приложения, которые используют устройство, иначе обновление может завершиться ошибкой.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Начать</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Идёт обновление, не отключайте устройство</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>Осталось минут: %1</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Ошибка обновления</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Для устранения неполадок воспользуйтесь ссылками ниже:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Откройте раздел </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> с инструкциями по устранению неполадок</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Обратитесь в нашу </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>службу технической поддержки</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> за помощью</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>WidgetUpgardeSuccess</name>
    <message>
        <source>LAB_SUCCESS_DES_01</source>
        <translation>Выключите систему, а затем снова включите её, чтобы завершить обновление.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Текущая версия:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>ОК</translation>
    </message>
</context>
</TS>
