<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>Firmware-update voor KT900</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Geen apparaat gedetecteerd</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Sluit alle programma&apos;s die dit apparaat gebruiken (bijv. Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Controleer of de KT900 goed is aangesloten en klik nogmaals op Vernieuwen.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Nog steeds problemen?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Vernieuwen</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Er is een apparaatstoring gedetecteerd.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Klik op de onderstaande link voor de instructies in de veelgestelde vragen.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Er is een nieuwere versie beschikbaar. We raden aan bij te werken naar de nieuwste versie</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Huidige versie:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Updateversie:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Update-informatie:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Doorgaan</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>U hebt de updateversie al</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Huidige versie:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Updateversie:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Afsluiten</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>De huidige versie is nieuwer dan de updateversie. Wilt u terugkeren naar de oudere versie?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Huidige versie:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Updateversie:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Update-informatie:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Doorgaan</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Firmware-update bevestigen</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.Deze update duurt ongeveer 2 minuten</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Koppel het apparaat niet los tijdens de update.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Gebruik geen toepassingen die het apparaat bezetten, omdat de update daardoor kan mislukken.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Update starten</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Bezig met bijwerken, koppel het apparaat niet los</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>Nog %1 minuten</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Update mislukt</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Volg de onderstaande links om het probleem op te lossen:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Raadpleeg onze </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>veelgestelde vragen</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> voor stappen om problemen op te lossen</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Vraag onze </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>technische ondersteuning</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> om hulp</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WidgetUpgardeSuccess</name>
    <message>
        <source>LAB_SUCCESS_DES_01</source>
        <translation>Schakel uw systeem uit en weer in om de update te voltooien.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Huidige versie:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
