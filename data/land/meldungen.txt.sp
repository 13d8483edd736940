Distribución de los números sorteados
Sorteos
Suma media

Mínimo de aciertos
¿A partir de cuántos aciertos se debe avisar de una apuesta?
Coincidencia en el sorteo del 
 ¿Seguir buscando?
Coincidencia encontrada
Pares
en total
Tríos
N.º de boleto
Distribución de las sumas
Suma
Cuartetos
Detener el cálculo











Números atrasados (sorteos desde su última aparición)

Número de la suerte 
Introduzca su número de la suerte:
Número de la suerte fijado:






¿A partir de cuántos números iguales se debe avisar de un sorteo anterior?
Aciertos en sorteos anteriores:
Aciertos en el sorteo siguiente:
Aciertos dos sorteos después:
Aciertos tres sorteos después:
Números primos por sorteo en
de los números sorteados son primos
Números impares por sorteo en
de los números sorteados son impares
Números pares por sorteo en
de los números sorteados son pares
¿Desea realmente borrar todas las apuestas?
Borrar apuestas


Introducir número de boleto
Esperado para apuestas aleatorias
Las apuestas con tres o más aciertos (%1) están por encima del intervalo del 95 % de las apuestas aleatorias (%2 a %3).
Las apuestas con tres o más aciertos (%1) están dentro del intervalo del 95 % de las apuestas aleatorias (%2 a %3): ninguna ventaja sobre el azar.
Las apuestas con tres o más aciertos (%1) están por debajo del intervalo del 95 % de las apuestas aleatorias (%2 a %3).
Efecto de los filtros: parte de las 8.145.060 combinaciones y parte de los sorteos del periodo que rechaza una prueba
Periodo estadístico del %1 al %2, %3 sorteos, cada uno calculado como apuesta justo antes de su sorteo
Prueba	Combinaciones	Sorteos (rechazados/todos, intervalo del 95 %)	Valoración
sin ventaja: rechaza sorteos tan a menudo como combinaciones
ventaja: rechaza sorteos con menos frecuencia que combinaciones
desventaja: rechaza sorteos con más frecuencia que combinaciones
suma de los números de %1 a %2
ningún trío de números consecutivos
forzar un par de números consecutivos
al menos %1 números primos
al menos %1 números pares
al menos %1 números impares
como máximo %1 números del último sorteo
como máximo %1 números del penúltimo sorteo
como máximo %1 números del antepenúltimo sorteo
ningún sorteo con %1 aciertos en el periodo estadístico
ningún sorteo con %1 aciertos entre los últimos %2
evitar los números del 1 al 12
No hay ninguna prueba activada.
Las apuestas se han recalculado
Cambie los parámetros para calcular 12 apuestas
Comienza el cálculo de las apuestas
Apuesta %1:
Calculando los pares
Calculando los tríos
Calculando los cuartetos
Calculando la distribución de los números
Calculando los números atrasados
Calculando los números vecinos del último sorteo
Mín.:
Máx.:
Suma:
C
dom.
lun.
mar.
mié.
jue.
vie.
sáb.
¿N.º de boleto?
N.º boleto:
Apuestas de lotería Tessmars para el %1
Apuesta %1:
Archivo de apuestas (*.tlt)
Lista de valores (*.tlw)
Distribución de los números de las apuestas
Cargue primero los datos de los sorteos
Números para el cálculo
Elija los números para el cálculo
&Azar
%1 Parar
El número %1 entra en el cálculo con el peso %2
Números de la apuesta %1
Categoría %1 – probabilidad %2
Resultados de la configuración actual (sábado / otros sorteos):
%1 de 6
%1 de 6 + compl.
En %1 sorteos
Error al introducir el número aleatorio
¡%1 aún no está disponible!
Error: %1 %2
Cargando
%1 bytes recibidos
¡Sin garantía de que los números sean correctos!
Número
Suma de los números
Cantidad por sorteo
Par desde el número
Trío desde el número
Cuarteto desde el número
Frecuencia
Sorteos
Sorteos desde la última salida
Guardar el gráfico como PNG…
Guardar los valores como CSV…
Imagen PNG (*.png)
Archivo CSV (*.csv)
Guardar
Aciertos
Suma
No se recibió ningún sorteo. Se conserva el archivo de sorteos anterior.
El archivo de sorteos no contiene ningún sorteo. Cargue los sorteos antes del análisis.
El análisis necesita una fecha de inicio válida y un inicio válido del periodo estadístico.
El análisis necesita un periodo estadístico válido.
No se puede abrir el archivo de sorteos «%1»: %2
No se puede leer el archivo de sorteos «%1»: %2
No se puede escribir «%1»: %2
¿Borrar los datos de los sorteos?
¿Desea realmente borrar todos los datos de los sorteos y reconstruirlos desde Internet a partir del %1?
No se ha guardado nada.
La fecha del sorteo no es una fecha válida.
El número principal %1 es %2; debe estar entre 1 y 45.
El número complementario %1 es %2; debe estar entre 1 y 45.
El número principal %1 se ha introducido dos veces.
La cifra %1 del Super 66 es «%2», no una cifra del 0 al 9.
La apuesta %1 está bloqueada, pero su casilla %2 (%3) no contiene ningún número del 1 al 45. Rellene la apuesta o desbloquéela antes de calcular.
El periodo estadístico no tiene una fecha de inicio o de fin válida.
No hubo respuesta de %1 a tiempo (%2 s).
La respuesta de %1 es demasiado grande: %2.
La respuesta de %1 no llegó completa: %2.
La fecha del sorteo %1 no está entre el %2 y el %3.
%1: la respuesta contiene %2 bytes, más que los %3 que puede tener la respuesta de un día. No se ha guardado nada de ella.
%1: con estos sorteos el archivo de sorteos superaría %2, más de lo que lee el programa. No se ha guardado nada.
La reconstrucción se interrumpió (%1). Se conserva el archivo de sorteos anterior.
Los campos de fecha no admiten ninguna fecha anterior al %1.
Prueba	Combinaciones hoy	Combinaciones en los sorteos	Sorteos (rechazados/todos, intervalo del 95 %)	Valoración
dentro del intervalo del 95 % del azar: sin valoración
rechaza el %1 % de todas las combinaciones
Sus filtros dejan %1 de %2 combinaciones
Parte de todas las combinaciones que esta prueba rechaza ahora. Un clic muestra el efecto de los filtros en los sorteos pasados.
El archivo de sorteos %1 está ocupado: otra copia del programa lo está modificando. No se ha modificado nada; inténtelo de nuevo en un momento.
Acerca de Zahlora…
Datos (Home) en la carpeta indicada con --home: %1
Datos (Home) en la carpeta del programa (portátil): %1
Datos (Home) en la carpeta de datos del usuario: %1
Configuración: %1
Licencia: GNU General Public License, versión 3 o posterior (GPL-3.0-or-later). Sin ninguna garantía.
Apuesta %1, número %2
Guardar como PDF…
Documento PDF (*.pdf)
E&dición
&Deshacer
&Deshacer: %1
&Rehacer
&Rehacer: %1
Calcular apuestas
Análisis de los parámetros
Análisis histórico
Cargar apuestas
Borrar apuestas
Editar la apuesta %1
Bloqueo de la apuesta %1
Escritura en las apuestas
¿Eliminar el sorteo?
¿Eliminar el sorteo del %1 (%2) del archivo de sorteos?
No hay ningún sorteo guardado del %1.
Eliminado: el sorteo del %1 (%2).
Una apuesta tiene seis números: desmarque primero otro.
«%1» no es un número.
El número de la suerte no cambia.
La apuesta %1 contiene dos veces el %2: no se evalúa, ni se imprime, ni se envía.
Omitida porque un número figura dos veces en ella: apuesta %1.
El sorteo del %1 (%2) tiene %3 números en común con el sorteo anterior del %4 (%5). ¿Seguir buscando?
Aciertos en el sorteo del %1 (%2). ¿Seguir buscando?
&Sí
&No
Sí a &todo
Aceptar
Cancelar
Sorteos nuevos: %1, el más reciente: %2.
Los sorteos están al día (el más reciente: %1).
Actualización detenida. Sorteos nuevos: %1.
No se puede acceder al sitio %1: %2. Los sorteos guardados quedan como estaban.
La actualización se interrumpió: %1. Sorteos nuevos hasta entonces: %2.
conexión rechazada
servidor no encontrado
tiempo agotado
conexión cerrada por el otro lado
error de red
proxy inaccesible
falló la conexión segura (TLS)
«%1» no es una dirección http ni https
Escrito: %1
Abrir carpeta
Ningún programa abre «%1». El archivo está en la carpeta %2.
¿Instalar Klickwerk ahora?
¿Instalar el Klickwerk de Tessmar? Rellena el formulario de la tienda con sus apuestas.
¿No se abrió %1? Active entonces «%3» en la página «%2».
Reconstrucción de los sorteos
Registros: %1
Registro %1 (%2):
Registro %1:
fecha dañada
fecha fuera de %1 .. %2
fuera de orden, después de %1
fecha repetida, también el registro %1
sorteo en %1
en lugar del sábado %1
número principal %1 repetido
complementario %1 repetido
complementario %1 es también un número principal
número %1 es %2
cifra %1 del Super 66 es %2
un resto de %1 bytes tras el último registro
%1: sábado sin sorteo
La dirección del sitio «%1» no es una dirección http.
La línea de órdenes con D necesita el nombre de un archivo de apuestas.
La configuración no se guardó: la guardada no se pudo leer y se conserva tal cual.
%1 es el archivo de sorteos; las apuestas no se guardan encima.
%1 es el archivo de sorteos; la lista de valores no se guarda encima.
Ampliar al rango
El eje izquierdo muestra solo el rango de los valores en vez de empezar en 0.
Contados: los sorteos del %1 al %2, ambos días incluidos
Contados: los sorteos posteriores al %1 hasta el %2 inclusive
Aciertos		sábado		otros sorteos
Aciertos		sábado (intervalo del 95 %)		otros sorteos (intervalo del 95 %)
Esta fecha es la fecha final del cálculo; los sorteos posteriores no se tienen en cuenta.
%1 es el archivo de sorteos; la página no se guarda encima.
Vista previa de impresión: %1
El sitio no tiene sorteos posteriores al %1.
No es la dirección de un sitio web: empieza por http:// o https:// y nombra un servidor.
El sitio está accesible; su sorteo más reciente es el del %1.
El sitio está accesible, pero no tiene el sorteo del %1: sus sorteos terminan antes.
El sitio responde, pero no con sorteos (pregunta por el %1).
El sitio responde %1 %2.
No se puede acceder al sitio: %1.
Sorteos más recientes tomados del programa instalado: %1.
sin fecha (yyyy-mm-dd, dd/mm/yyyy, dd.mm.yyyy o yyyymmdd)
menos de seis números principales y dos complementarios
«%1» no es un número
el número %1 aparece dos veces
la fecha %1 ya está en la línea %2
no es un sorteo: %1
El archivo no es de 6 de 45: tiene siete números principales (línea %1).
El archivo no es de 6 de 45: la línea %1 tiene el número %2, mayor que 45.
El archivo no contiene ningún sorteo.
El archivo tiene más de %1 líneas.
Sorteos nuevos: %1
Ya guardados: %1
Distintos del sorteo guardado: %1
Líneas ilegibles: %1
%1: guardado %2, en el archivo %3
Línea %1: %2
(y %1 más)
La cabecera (línea %1) no nombra una fecha o no seis números principales y dos complementarios.
Importar sorteos
%1 ¿Guardar los sorteos nuevos?
%1 sorteos guardados difieren del archivo. ¿Reemplazarlos por los del archivo?
Importado: %1 sorteos nuevos, %2 reemplazados.
La importación se ha deshecho.
La importación ya no se puede deshacer: los sorteos han cambiado desde entonces.
Archivos de resultados (*.csv *.CSV *.txt *.tsv)
El archivo no trae ningún sorteo nuevo.
%1: el sitio rechaza este sorteo (%2). Ahora falta en el historial; introdúzcalo o impórtelo.
%1: la respuesta indica sorteos distintos para este día; no se guardó ninguno.
No se puede leer la copia de seguridad %1 del archivo de sorteos: %2.
¿Volver a cargar desde Internet los sorteos a partir del %1? Se vuelven a obtener %2 sorteos guardados a partir de ese día; los anteriores se conservan. El archivo anterior queda como %3 y se puede recuperar con «Deshacer».
Deshacer
Se deshizo la reconstrucción: el archivo de sorteos vuelve a estar como antes.
¿Reemplazar el sorteo?
Para el %1 está guardado el sorteo %2. ¿Reemplazarlo por %3?
Guardado: el sorteo del %1 (%2).
Estos archivos de apuestas, entregados por otro inicio, no se pudieron cargar:%1
… y %1 más
No se puede leer el archivo de apuestas '%1': %2
'%1' no es un archivo de apuestas: %2
No se puede escribir el archivo de apuestas '%1': %2
No se puede leer el archivo de sorteos '%1': %2
No se puede escribir el archivo de sorteos '%1': %2
No se puede modificar el archivo de sorteos '%1': %2
No se puede eliminar el archivo de sorteos '%1': %2
La guía «%1» no está instalada. Buscada en: %2
