<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>Actualización de firmware del KT900</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>No se ha detectado ningún dispositivo</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Cierre todos los programas que usen este dispositivo (p. ej., Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Asegúrese de que el KT900 esté bien conectado y vuelva a actualizar.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>¿Sigue teniendo problemas?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Se ha detectado una anomalía en el dispositivo.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Haga clic en el enlace de abajo para consultar las instrucciones de las preguntas frecuentes.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Hay una versión más reciente; le recomendamos actualizar a la última versión</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versión actual:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versión de actualización:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Información de la actualización:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>Ya tiene la versión de actualización</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versión actual:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versión de actualización:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>La versión actual es más reciente que la versión de actualización. ¿Desea volver a la versión anterior?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versión actual:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versión de actualización:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Información de la actualización:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Confirmar actualización de firmware</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.Esta actualización tarda unos 2 minutos</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.No desconecte el dispositivo durante la actualización.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.No utilice ninguna aplicación que ocupe el dispositivo, ya que podría provocar un fallo en la actualización.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Actualizar ahora</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Actualizando, no desconecte el dispositivo</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>Quedan %1 minutos</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Error en la actualización</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Siga los enlaces siguientes para solucionar el problema:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Consulte nuestras </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>preguntas frecuentes</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> para solucionar problemas</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Contacte con nuestro </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>soporte técnico</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> para obtener ayuda</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>WidgetUpgardeSuccess</name>
    <message>
        <source>LAB_SUCCESS_DES_01</source>
        <translation>Apague el sistema y vuelva a encenderlo para completar la actualización.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versión actual:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
</TS>
