<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu_HU">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>KT900 firmware-frissítés</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Nem található eszköz</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Zárjon be minden programot, amely ezt az eszközt használja (pl. Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Ellenőrizze, hogy a KT900 megfelelően csatlakozik-e, majd kattintson a Frissítés gombra.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Továbbra is problémája van?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Kilépés</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Frissítés</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Eszközhiba észlelve.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Kattintson az alábbi hivatkozásra a GYIK útmutatásaiért.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Újabb verzió érhető el, javasoljuk a legújabb verzióra való frissítést</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Jelenlegi verzió:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Frissítési verzió:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Frissítési információk:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Kilépés</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Tovább</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>Már a frissítési verzió van telepítve</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Jelenlegi verzió:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Frissítési verzió:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Kilépés</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>A jelenlegi verzió újabb, mint a frissítési verzió. Vissza szeretne térni a régebbi verzióra?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Jelenlegi verzió:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Frissítési verzió:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Frissítési információk:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Kilépés</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Tovább</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Firmware-frissítés megerősítése</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.A frissítés körülbelül 2 percig tart</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Frissítés közben ne válassza le az eszközt.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Ne használjon olyan alkalmazást, amely lefoglalja az eszközt, mert ez a frissítés sikertelenségét okozhatja.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Kilépés</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Indítás</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Frissítés folyamatban, ne válassza le az eszközt</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>%1 perc van hátra</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>A frissítés sikertelen</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>A hibaelhárításhoz kövesse az alábbi hivatkozásokat:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. A hibaelhárítás lépéseit a </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>GYIK</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> oldalon találja</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Forduljon </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>műszaki támogatásunkhoz</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> segítségért</translation>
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
        <translation>A frissítés befejezéséhez kapcsolja ki, majd újra be a rendszert.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Jelenlegi verzió:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
