<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>Aktualizacja oprogramowania KT900</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Nie wykryto urządzenia</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Zamknij wszystkie programy używające tego urządzenia (np. Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Upewnij się, że urządzenie KT900 jest prawidłowo podłączone, i kliknij Odśwież.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Nadal masz problemy?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Odśwież</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Wykryto nieprawidłowe działanie urządzenia.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Kliknij poniższy link, aby zapoznać się z instrukcjami w FAQ.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Dostępna jest nowsza wersja. Zalecamy aktualizację do najnowszej wersji</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Bieżąca wersja:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Wersja aktualizacji:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informacje o aktualizacji:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Dalej</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>Masz już zainstalowaną wersję z aktualizacji</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Bieżąca wersja:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Wersja aktualizacji:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Zakończ</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>Bieżąca wersja jest nowsza niż wersja aktualizacji. Czy chcesz przywrócić starszą wersję?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Bieżąca wersja:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Wersja aktualizacji:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informacje o aktualizacji:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Dalej</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Potwierdź aktualizację oprogramowania</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.Ta aktualizacja potrwa około 2 minut</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Nie odłączaj urządzenia podczas aktualizacji.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Nie używaj aplikacji, które zajmują urządzenie, ponieważ może to spowodować niepowodzenie aktualizacji.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Aktualizuj</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Trwa aktualizacja, nie odłączaj urządzenia</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>Pozostało %1 min</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Aktualizacja nie powiodła się</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Skorzystaj z poniższych linków, aby rozwiązać problem:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Zajrzyj do naszych </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation>, aby poznać kroki rozwiązywania problemów</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Skontaktuj się z naszym </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>wsparciem technicznym</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation>, aby uzyskać pomoc</translation>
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
        <translation>Wyłącz system, a następnie włącz go ponownie, aby dokończyć aktualizację.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Bieżąca wersja:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
